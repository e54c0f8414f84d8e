// The subcommands of stubpack. Each takes the arguments after its name and returns
// the exit status: 0 done, 1 the package is damaged or a check failed, 2 a usage error.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int RunBuild(const Arguments& arguments, size_t first);
int RunInit(const Arguments& arguments, size_t first);
int RunInfo(const Arguments& arguments, size_t first);
int RunList(const Arguments& arguments, size_t first);
int RunVerify(const Arguments& arguments, size_t first);
int RunExtract(const Arguments& arguments, size_t first);
int RunKeygen(const Arguments& arguments, size_t first);
int RunSignInfo(const Arguments& arguments, size_t first);
int RunInform(const Arguments& arguments, size_t first);
int RunAgentSettings(const Arguments& arguments, size_t first);
int RunPublish(const Arguments& arguments, size_t first);
int RunWinget(const Arguments& arguments, size_t first);

// Prints "stubpack: message" on standard error and gives the error's status.
int Report(const struct ToolError& error);
