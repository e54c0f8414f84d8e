/*
 * Reads a file into a string sized beforehand from its length; a short read counts as failure.
 */
#include "WholeFile.h"

#include "package/ByteSource.h"

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const auto file = OpenFileSource(path);
    if (!file->IsOpen()) return false;
    bytes.resize(static_cast<size_t>(file->Size()));
    return ReadFully(*file, 0, bytes.data(), bytes.size()) == bytes.size();
}
