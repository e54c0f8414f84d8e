/*
 * Works on the text of paths alone, without touching the disk: the base that VolumeBase returns is
 * what VolumePath numbers, so "D:\Setup.exe.001" leads to "D:\Setup.exe.002".
 */
#include "package/VolumeNames.h"

#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {
constexpr std::string_view kFirstVolumeSuffix = ".001";
}

std::string VolumeBase(std::string_view packagePath) {
    // A path that is just ".001" passes the size test too and gives an empty base.
    if (packagePath.size() >= kFirstVolumeSuffix.size() &&
        EndsWith(kFirstVolumeSuffix, packagePath, false))
        packagePath.remove_suffix(kFirstVolumeSuffix.size());
    return std::string(packagePath);
}

std::string VolumePath(std::string_view base, int volume) {
    return std::string(base) + "." + ZeroPad(volume, 3);
}

bool VolumeIsProgram(std::string_view packagePath) {
    return EndsWith(".exe", packagePath, true) || EndsWith(".exe.001", packagePath, true);
}
