// The subcommands of stubpack. Each takes the arguments after its name and returns
// the exit status: 0 done, 1 the package is damaged or a check failed, 2 a usage error.
#pragma once

int RunBuild(int argc, char** argv, int first);
int RunInfo(int argc, char** argv, int first);
int RunList(int argc, char** argv, int first);
int RunVerify(int argc, char** argv, int first);
int RunExtract(int argc, char** argv, int first);

// Prints "stubpack: message" on standard error and gives the error's status.
int Report(const struct ToolError& error);
