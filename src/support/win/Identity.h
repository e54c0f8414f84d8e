// Who runs the program and on which machine, as the system and its registered-owner
// values tell. Every call asks the system afresh.
#pragma once

#include <string>

// The user who runs the process, trimmed; empty when the system cannot tell.
std::string LoggedUserName();
// The computer's network name, trimmed; empty when the system cannot tell.
std::string ComputerName();
// "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion", with "Windows NT" for
// "Windows" on the NT family: where the system keeps its registered owner.
std::string WindowsInfoKey();
// The registered owner, trimmed; `LoggedUserName` when it cannot be read.
std::string RegisteredOwner();
// The registered organisation, trimmed; empty when it cannot be read.
std::string RegisteredOrganization();
// The domain (or computer) that the account lookup reports for `accountName`; empty
// when the lookup fails.
std::string AccountDomain(const std::string& accountName);
// `AccountDomain` of `LoggedUserName`.
std::string CurrentDomainName();
