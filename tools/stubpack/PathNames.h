// The parts of a path, as text (the separators are the system's, see SystemFiles.h).
#pragma once

#include <string>

std::string FileNameOf(const std::string& path);
// The folder part without its last separator; "" for a bare name, "/" for "/name".
std::string FolderOf(const std::string& path);
// `relative` below `folder`; an absolute `relative` as it is.
std::string JoinPath(const std::string& folder, const std::string& relative);
