/*
 * Expands a small set of printf conversions in one walk over the pattern. FormatText only opens
 * and closes the argument list around FormatTextV, which does the work. Arguments are taken in
 * pattern order with the type each conversion names, so both must agree.
 */
#include "support/FormatText.h"

#include "support/Numbers.h"

std::string FormatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}

std::string FormatTextV(const char* format, va_list arguments) {
    std::string text;
    for (const char* at = format; *at; ++at) {
        if (*at != '%') {
            text += *at;
            continue;
        }
        // Kept so that an unknown conversion can be copied whole, with its percent sign and any
        // "l".
        const char* start = at;
        int longs = 0;
        while (*++at == 'l')
            ++longs;
        switch (*at) {
        case 's':
            if (const char* part = va_arg(arguments, const char*)) text += part;
            break;
        case 'c':
            text += static_cast<char>(va_arg(arguments, int));
            break;
        case 'd': {
            const long long value = longs >= 2   ? va_arg(arguments, long long)
                                    : longs == 1 ? va_arg(arguments, long)
                                                 : va_arg(arguments, int);
            // Negated as unsigned, since the smallest long long has no positive counterpart; -5
            // gives 5 and the minus sign is passed separately.
            const unsigned long long bits = static_cast<unsigned long long>(value);
            text += DecimalText(value < 0 ? 0 - bits : bits, value < 0);
            break;
        }
        case 'u': {
            const unsigned long long value = longs >= 2   ? va_arg(arguments, unsigned long long)
                                             : longs == 1 ? va_arg(arguments, unsigned long)
                                                          : va_arg(arguments, unsigned);
            text += DecimalText(value, false);
            break;
        }
        case '%':
            if (longs == 0) {
                text += '%';
                break;
            }
            [[fallthrough]];
        // A pattern that ends inside a conversion, such as "50%", returns here: `at` is on the
        // closing zero, and the loop's next step would go past it.
        default:
            // Not one of ours: copied, and nothing is taken from the arguments.
            if (!*at) return text.append(start, at);
            text.append(start, at + 1);
        }
    }
    return text;
}
