/*
 * Prints an error to standard error and returns its status.
 */
#include <cstdio>

#include "Commands.h"
#include "ToolError.h"

int Report(const ToolError& error) {
    std::fprintf(stderr, "stubpack: %s\n", error.message.c_str());
    return error.status;
}
