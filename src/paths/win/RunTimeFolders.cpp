/*
 * Gives the same empty text for every index, without checking it.
 */
#include "paths/win/RunTimeFolders.h"

std::string RunTimeFolder(int /*index*/) {
    return {};
}
