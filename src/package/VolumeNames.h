// Names of the files of a package spread over volumes: the setup file (or its ".001"
// volume) and the files named after it with ".002", ".003" and so on.
#pragma once

#include <string>
#include <string_view>

// `packagePath` without a ".001" at its very end ("D:\Setup.exe.001" gives
// "D:\Setup.exe"); any other path as it is.
std::string VolumeBase(std::string_view packagePath);
// `base` + "." + the volume number in three or more digits ("D:\Setup.exe.002").
std::string VolumePath(std::string_view base, int volume);
// True when the package's first volume is a program (its name ends with ".exe" or
// ".exe.001", in any case): only then can an auto-update agent be made of it.
bool VolumeIsProgram(std::string_view packagePath);
