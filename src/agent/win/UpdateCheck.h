// The decision after a fetch of the INFO file: offer the published version or not.
#pragma once

#include <string>

#include "agent/UpdateDecision.h"

// Decides over the INFO file and the ORIGINAL file; `code` is 0..6 and `text` its
// fixed text. True for 6: offer the version.
bool GetOkToPerformAU(bool infoDownloaded, int& code, std::string& text);
// The administrator's word on this product's updates (AdminPolicy): the values
// "ChecksOff" and "HoldAtVersion" of the key named as the agent's program file below
// "Software\Tervaluk\Zavrex\AutoUpdate" of HKEY_LOCAL_MACHINE (the system's own view
// on 64-bit Windows) and of HKEY_CURRENT_USER.
AdminPolicy ReadAdminPolicy();
// This machine's bucket for the product's staged offers, 0..99: "RolloutBucket" of the
// ORIGINAL file, made there at random at its first use, so that the machine keeps its
// place while a publication's share grows.
int RolloutBucketHere();
// The re-ask interval has passed since the last offer.
bool ReAskDue();
// The installed version is one that the publication applies to.
bool VersionIsValid();
