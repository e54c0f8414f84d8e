#include "Removal.h"

#include <windows.h>

#include "FileSteps.h"
#include "support/FilePaths.h"

namespace {

void Remove(const std::string& path, const std::string& listed, RemovalResult& result,
            std::vector<std::string>& left) {
    switch (RemoveFile(path)) {
    case StepResult::Done:
        break;
    case StepResult::AtRestart:
        result.atRestart = true;
        break;
    case StepResult::Failed:
        left.push_back(listed);
        break;
    }
}

} // namespace

RemovalResult RemoveListed(const InstalledList& list, const std::string& productFolder,
                           const std::string& runningProgram) {
    RemovalResult result;
    for (const std::string& link : list.links)
        Remove(link, link, result, result.leftLinks);
    for (const std::string& file : list.files) {
        const std::string path = JoinPath(productFolder, file);
        if (lstrcmpiA(path.c_str(), runningProgram.c_str()) != 0)
            Remove(path, file, result, result.leftFiles);
    }
    for (auto folder = list.folders.rbegin(); folder != list.folders.rend(); ++folder)
        if (RemoveEmptyFolder(*folder, false) != StepResult::Done)
            result.folders.push_back(*folder);
    return result;
}
