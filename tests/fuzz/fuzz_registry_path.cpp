// Registry path texts and registry data of any type and length: the split keeps every
// byte of the sub-key, names only the six roots, and the data text never holds a zero
// byte or more than the data.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/RegistryPath.h"

namespace {

bool IsKnownRoot(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
    case RegistryRoot::CurrentUser:
    case RegistryRoot::LocalMachine:
    case RegistryRoot::Users:
    case RegistryRoot::CurrentConfig:
    case RegistryRoot::DynData:
        return true;
    }
    return false;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return std::string(text);
}

void CheckSplit(const std::string& path) {
    const RegistryKeyPath split = SplitRegistryPath(path);
    FUZZ_CHECK(IsKnownRoot(split.root));
    const std::string trimmed = Trimmed(path);
    const bool namesRoot = trimmed.size() >= 2 && Upper(trimmed.substr(0, 2)) == "HK";
    if (!namesRoot) {
        FUZZ_CHECK(split.root == RegistryRoot::CurrentUser);
        FUZZ_CHECK(split.subKey == trimmed);
        return;
    }
    const size_t backslash = trimmed.find('\\');
    const std::string rootName = trimmed.substr(0, backslash);
    FUZZ_CHECK(split.root == RegistryRootKey(rootName));
    // Nothing of the path is lost or added: root name, backslash, sub-key.
    if (backslash == std::string::npos)
        FUZZ_CHECK(split.subKey.empty());
    else
        FUZZ_CHECK(rootName + "\\" + split.subKey == trimmed);
    // The root name is read in any letter case.
    FUZZ_CHECK(RegistryRootKey(Upper(rootName)) == split.root);
}

void CheckDataText(uint32_t type, const std::string& data) {
    const std::string text = RegistryDataText(type, data);
    if (type == kRegistryDword && data.size() == 4) {
        FUZZ_CHECK(!text.empty() && text.size() <= 10);
        FUZZ_CHECK(text.find_first_not_of("0123456789") == std::string::npos);
        FUZZ_CHECK(std::stoull(text) ==
                   (static_cast<uint32_t>(static_cast<uint8_t>(data[0])) |
                    static_cast<uint32_t>(static_cast<uint8_t>(data[1])) << 8 |
                    static_cast<uint32_t>(static_cast<uint8_t>(data[2])) << 16 |
                    static_cast<uint32_t>(static_cast<uint8_t>(data[3])) << 24));
        return;
    }
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    if (type == kRegistryMultiSz && data.size() > 2) {
        // Each inner zero byte became three characters.
        size_t zeros = 0;
        size_t end = data.find_last_not_of('\0');
        end = end == std::string::npos ? 0 : end + 1;
        for (size_t index = 0; index < end; ++index)
            zeros += data[index] == '\0';
        FUZZ_CHECK(text.size() == end + 2 * zeros);
        return;
    }
    FUZZ_CHECK(text == data.substr(0, data.find('\0')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Types 4 and 7 matter most; any other number stands for the rest.
    const uint32_t type = input.ConsumeBool()
                              ? input.PickValueInArray({kRegistryDword, kRegistryMultiSz})
                              : input.ConsumeIntegral<uint32_t>();
    const std::string text = input.ConsumeRemainingBytesAsString();
    CheckSplit(text);
    CheckDataText(type, text);
    return 0;
}
