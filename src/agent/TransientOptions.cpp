/*
 * Keeps the option bytes and turns them into a list text and back, so that a restarted agent can
 * take them over. Reading changes only the options whose field holds a number, while requests
 * reach only the first six. The flag functions then weigh an option against the INFO file.
 */
#include "agent/TransientOptions.h"

#include "support/Lists.h"
#include "support/Numbers.h"

namespace {
// The options that requests 20 to 25 set; the two force options only travel in the text.
constexpr int64_t kSettableOptions = kForceDownloadNotice;
} // namespace

std::string TransientOptionsText(const TransientOptions& options) {
    std::string text = "|";
    for (const uint8_t value : options.values)
        text += DecimalText(value) + "|";
    return text;
}

void ParseTransientOptions(TransientOptions& options, std::string_view text) {
    for (int position = 0; position < kTransientOptionCount; ++position) {
        const std::optional<int64_t> number = ParseInt64(ListItem(text, position));
        // Only the low 8 bits stay: 256 is stored as 0, and 255 makes the option unset again.
        if (number) options.values[position] = static_cast<uint8_t>(*number);
    }
}

void SetTransientOption(TransientOptions& options, int64_t position, int64_t value) {
    if (position >= 0 && position < kSettableOptions)
        options.values[position] = static_cast<uint8_t>(value);
}

bool OverridableFlag(const TransientOptions& options, TransientOption option,
                     std::string_view fileValue) {
    const uint8_t value = options.values[option];
    // An option that is set beats the file in both directions: 0, like any value other than 1 and
    // 255, gives false even when the file says "1".
    return value == kTransientNotSet ? fileValue == "1" : value == 1;
}

bool AskBeforeCheck(const TransientOptions& options) {
    return options.values[kAskBeforeCheck] == 1;
}
