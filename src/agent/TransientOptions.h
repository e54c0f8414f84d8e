// The transient options: eight values that override flags of the INFO file for the
// life of one agent process and travel to a restarted agent as a list text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TransientOption {
    kAskBeforeCheck,
    kConfirmBeforeDownload,
    kConfirmBeforeInstall,
    kBackgroundUpdate,
    kInformFinish,
    kRestartProcess,
    kForceDownloadNotice,
    kForceInstallNotice,
    kTransientOptionCount
};

// 255: not set, the INFO file decides.
inline constexpr uint8_t kTransientNotSet = 255;

struct TransientOptions {
    std::array<uint8_t, kTransientOptionCount> values;
    TransientOptions() { values.fill(kTransientNotSet); }
};

// "|v0|v1|...|v7|" in decimal.
std::string TransientOptionsText(const TransientOptions& options);
// Sets each option from its field of `text` read as a decimal number (low 8 bits); a
// missing, empty or non-numeric field keeps the option as it is.
void ParseTransientOptions(TransientOptions& options, std::string_view text);
// Stores the low 8 bits of `value` at `position` (0..5, the options that requests can
// set); other positions change nothing.
void SetTransientOption(TransientOptions& options, int64_t position, int64_t value);
// A flag of the INFO file under its option: the file's text (`fileValue`, "0" when the
// key is missing) counts when the option is not set, and only "1" is true.
bool OverridableFlag(const TransientOptions& options, TransientOption option,
                     std::string_view fileValue);
// AskBeforeCheck has no key: true only when set to 1.
bool AskBeforeCheck(const TransientOptions& options);
