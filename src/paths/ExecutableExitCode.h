// The exit code of the last program the kernel ran and waited for: the setup engine.
// "<LastExecutableExitCode>" writes it, so that a product's settings can name it.
#pragma once

#include <cstdint>

// 0 until a program has run; then its code as a signed 32-bit number (0xC0000005
// reads -1073741819), which is how the macro writes it.
int32_t LastExecutableExitCode();
void SetLastExecutableExitCode(uint32_t exitCode);
