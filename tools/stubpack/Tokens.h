// The tokens of a package (the update token of the configuration block, the web token)
// and their stored, scrambled form. A token is the author's, random, or with
// --reproducible made from the build's inputs. Its stored form is made from the token
// itself: the same token is always stored alike, so that a build with given tokens
// gives the same bytes every time.
#pragma once

#include <string>
#include <string_view>

#include "Sha256.h"

// 16 hexadecimal digits from the system's random generator.
std::string RandomToken();
// 16 hexadecimal digits from the digest of the inputs, different for each `purpose`
// ("package", "web").
std::string DerivedToken(std::string_view purpose, const Sha256::Digest& inputs);
// The scrambled text that the header block stores for `token`.
std::string StoredToken(std::string_view purpose, std::string_view token);
// `count` bytes made from `purpose` and `token` alone, for the filler of a stored
// token wherever stubpack writes one ("package", "web", "inform").
std::string TokenFill(std::string_view purpose, std::string_view token, size_t count);
