#include "CodeSigner.h"

// The Windows stubpack has no libcrypto: it tells that a file is signed, not by whom.
std::string CodeSignerSubject(std::string_view) {
    return {};
}
