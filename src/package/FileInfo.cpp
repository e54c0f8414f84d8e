#include "package/FileInfo.h"

#include <cstring>
#include <string_view>

#include "package/Token.h"
#include "support/FilePaths.h"
#include "support/Lists.h"
#include "support/Memory.h"

namespace {

// Reads a u32 length and that block at `offset`, moving `offset` past it. A length
// beyond the end of the file takes what the file holds, so a damaged length never
// asks for more memory than the file's size.
std::string ReadBlock(ByteSource& file, int64_t& offset, int64_t fileSize) {
    const uint32_t length = ReadU32At(file, offset);
    offset += 4;
    const int64_t available = fileSize > offset ? fileSize - offset : 0;
    const int64_t wanted = length < available ? length : available;
    std::string block;
    if (!TryResize(block, static_cast<size_t>(wanted))) {
        // More than this process can hold (a damaged length in a file of gigabytes on a
        // 32-bit system): the block reads as empty, like one that could not be read.
        offset += length;
        return {};
    }
    block.resize(ReadFully(file, offset, block.data(), block.size()));
    offset += length;
    return block;
}

// A field that switches a check on (a pin, a key). ListItem reads a field without its
// closing separator as missing; here that would turn a cut-off value into no value and
// switch the check off, so the field is found by hand and runs to the block's end.
std::string GuardField(std::string_view block, int index) {
    if (block.empty()) return {};
    size_t opening = 0;
    for (int field = 0; field < index; ++field) {
        opening = block.find(block[0], opening + 1);
        if (opening == std::string_view::npos) return {};
    }
    const size_t closing = block.find(block[0], opening + 1);
    return std::string(block.substr(opening + 1, closing == std::string_view::npos
                                                     ? std::string_view::npos
                                                     : closing - opening - 1));
}

} // namespace

TGFileInfo::TGFileInfo() {
    std::memset(&trailer_, 0, sizeof trailer_);
}

TGFileInfo::TGFileInfo(ByteSource& file) : TGFileInfo() {
    if (!file.IsOpen()) return;
    trailer_ = ReadTrailer(file);
    if (!HasPackageMagic()) return;
    const int64_t fileSize = file.Size();
    int64_t offset = trailer_.packageStart;
    languageBlock_ = ReadBlock(file, offset, fileSize);
    configurationBlock_ = ReadBlock(file, offset, fileSize);
    if (trailer_.headerBlockCount >= 3) webBlock_ = ReadBlock(file, offset, fileSize);
}

double TGFileInfo::RequiredSpace(uint64_t clusterSize) const {
    double result = trailer_.requiredSizes[0];
    for (int i = 1; i < kRequiredSizeCount; ++i)
        if (clusterSize >= (uint64_t{256} << i)) result = trailer_.requiredSizes[i];
    return result;
}

std::string TGFileInfo::UpdateUrl() const {
    return ListItem(configurationBlock_, kUpdateUrlField);
}

std::string TGFileInfo::InfoFileName() const {
    return FileNamePart(ListItem(configurationBlock_, kInfoFileField));
}

std::string TGFileInfo::SettingsFileName() const {
    return SettingsFileNameOf(ListItem(configurationBlock_, kInfoFileField));
}

std::string SettingsFileNameOf(std::string_view infoField) {
    return FileBaseName(FileNamePart(infoField), true) + ".original";
}

std::string TGFileInfo::AgentExeName() const {
    return ListItem(configurationBlock_, kAgentExeField);
}

std::string TGFileInfo::PackageToken() const {
    return UnscrambleToken(ListItem(configurationBlock_, kPackageTokenField));
}

bool TGFileInfo::RunHidden() const {
    return ListItem(configurationBlock_, kRunHiddenField) == "1";
}

std::string TGFileInfo::WebUrl() const {
    return ListItem(webBlock_, kWebUrlField);
}

std::string TGFileInfo::WebFileName() const {
    return ListItem(webBlock_, kWebFileNameField);
}

bool TGFileInfo::WebAlwaysDownload() const {
    return ListItem(webBlock_, kWebAlwaysField) == "1";
}

std::string TGFileInfo::WebToken() const {
    return UnscrambleToken(ListItem(webBlock_, kWebTokenField));
}

std::string TGFileInfo::WebFileSize() const {
    return ListItem(webBlock_, kWebFileSizeField);
}

std::string TGFileInfo::WebFileSha256() const {
    return GuardField(webBlock_, kWebFileSha256Field);
}

std::string TGFileInfo::UpdatePublicKey() const {
    return GuardField(configurationBlock_, kUpdatePublicKeyField);
}

bool TGFileInfo::SameWebToken(const TGFileInfo& other) const {
    return WebToken() == other.WebToken();
}
