// The uninstaller reads its installed list from the product's folder, which its user
// can write: whatever the bytes, every entry read keeps the rules of its kind, and the
// list written from what was read reads back the same.
#include <cstdint>

#include "FuzzCheck.h"
#include "InstallRules.h"
#include "InstalledList.h"
#include "package/SafeName.h"
#include "support/TextSearch.h"

namespace {

bool Same(const InstalledList& a, const InstalledList& b) {
    return a.product == b.product && a.key == b.key && a.agent == b.agent &&
           a.folders == b.folders && a.files == b.files && a.links == b.links;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InstalledList list = ParseInstalledList(AsText(data, size));
    FUZZ_CHECK(list.key.empty() || IsUninstallKey(list.key));
    FUZZ_CHECK(list.agent.empty() || IsPlainFileName(list.agent));
    for (const std::string& file : list.files)
        FUZZ_CHECK(IsSafeRecordName(file));
    for (const std::string& link : list.links)
        FUZZ_CHECK(IsFullFolderPath(link) && EndsWith(".lnk", link, true));
    for (const std::string& folder : list.folders)
        FUZZ_CHECK(IsFullFolderPath(folder));
    FUZZ_CHECK(Same(ParseInstalledList(InstalledListText(list)), list));
    return 0;
}
