// The web installer's run: its agent, the choice between a file lying beside it and a
// download, the proof that the file belongs to it, and the extraction and launch of
// that file in place of its own package.
#pragma once

#include <string>

// Runs the web installer that the running executable is (its descriptor answers
// IsWebInstaller): called by RunPackage in place of the ordinary run.
void RunWebInstaller(const std::string& agentName);

// Fetches `fileName` from `source` (a URL without the file name and without a trailing
// slash, or a folder holding the file), checks that it belongs to this installer and
// hands it to ExtractAndRunSetup. Reports what goes wrong in a box, sets the exit code
// when no engine runs, and deletes a downloaded file afterwards.
void WebDownloadSetup(const std::string& tempFolder, const std::string& source,
                      const std::string& fileName);
