#include "Uninstall.h"

#include <windows.h>

#include <span>
#include <string_view>

#include "AgentFiles.h"
#include "FileSteps.h"
#include "Removal.h"
#include "UninstallEntry.h"
#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/win/FileIO.h"
#include "support/win/SelfDelete.h"
#include "support/win/SystemError.h"
#include "support/win/SystemInfo.h"

#include "../InstalledList.h"

uint32_t RunUninstall(EngineRun& run) {
    // Nothing of this process may hold the product's folder.
    SetCurrentDirectoryA(TempDir(false).c_str());
    const std::string folder = ExeDir(false);
    const std::string listPath = JoinPath(folder, kInstalledListName);
    InstalledList list = ParseInstalledList(ReadFilePart(listPath));
    run.SetTitle((list.product.empty() ? std::string("Uninstall") : list.product + " Uninstall"));
    if (list.key.empty())
        return run.Fail("There is nothing to uninstall here: " + listPath +
                        " is missing or names no product.");
    if (!MayWriteEntries(list.key)) {
        if (run.Quiet() || run.Elevated())
            return run.Fail(list.product + " was installed for every user of this computer: "
                                           "removing it needs administrator rights.");
        return run.RunElevated();
    }
    if (!run.Ask("Do you want to remove " + list.product + " from this computer?"))
        return kExitCancelled;

    AgentFiles agent;
    if (!list.agent.empty() && ReadAgentFiles(JoinPath(folder, list.agent), agent))
        StopAgentCopy(folder, agent);
    const RemovalResult removal = RemoveListed(list, folder, ExePath());
    if (!removal.leftFiles.empty() || !removal.leftLinks.empty()) {
        // Listed again with the entry, so that another try can finish.
        list.files = removal.leftFiles;
        list.links = removal.leftLinks;
        list.files.push_back(FileNamePart(ExePath()));
        WriteFileText(listPath, InstalledListText(list));
        const size_t count = removal.leftFiles.size() + removal.leftLinks.size();
        const std::string first = removal.leftFiles.empty()
                                      ? removal.leftLinks[0]
                                      : JoinPath(folder, removal.leftFiles[0]);
        return run.Fail(first +
                        (count > 1 ? " and " + DecimalText(count - 1) + " more files" : "") +
                        " could not be removed. Close the programs that use them and try "
                        "again.");
    }
    if (!DeleteUninstallEntry(list.key))
        return run.Fail("The entry in the list of installed programs could not be removed: " +
                        LastErrorText() + ".");
    RemoveFile(listPath);

    // The folders that are left (this program's among them, the deepest first) go once
    // it has ended, each when it is empty by then; after the files that wait for the
    // restart, at the restart too.
    std::vector<std::string_view> folders;
    for (const std::string& left : removal.folders) {
        folders.push_back(left);
        if (removal.atRestart) RemoveEmptyFolder(left, true);
    }
    const std::string batchName = "_DEL_" + DecimalText(GetCurrentProcessId()) + "_.BAT";
    DeleteMySelfAndFolders(folders, batchName);
    return run.Finished(removal.atRestart);
}
