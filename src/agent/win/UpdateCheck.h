// The decision after a fetch of the INFO file: offer the published version or not.
#pragma once

#include <string>

// Decides over the INFO file and the ORIGINAL file; `code` is 0..6 and `text` its
// fixed text. True for 6: offer the version.
bool GetOkToPerformAU(bool infoDownloaded, int& code, std::string& text);
// The re-ask interval has passed since the last offer.
bool ReAskDue();
// The installed version is one that the publication applies to.
bool VersionIsValid();
