// Code page conversions through the C library's iconv.
#include <iconv.h>

#include <cerrno>

#include "CodePageText.h"

namespace {

// iconv_open reports failure with this value rather than with null, so IsOpen compares with it.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Code page 1252 becomes "CP1252"; UTF-8 goes by its own name.
std::string IconvName(int codePage) {
    return codePage == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

} // namespace

// iconv_open takes the target first and the source second. An unsupported pair leaves the
// converter closed, and Convert then returns nothing.
TextConverter::TextConverter(int fromCodePage, int toCodePage)
    : handle_(iconv_open(IconvName(toCodePage).c_str(), IconvName(fromCodePage).c_str())),
      from_(fromCodePage), to_(toCodePage) {}

TextConverter::~TextConverter() {
    if (IsOpen()) iconv_close(static_cast<iconv_t>(handle_));
}

bool TextConverter::IsOpen() const {
    return static_cast<iconv_t>(handle_) != kNoConverter;
}

// `badAt` is written only when the text itself cannot be converted, not on success or with a
// closed converter.
std::optional<std::string> TextConverter::Convert(std::string_view text, size_t* badAt) {
    if (!IsOpen()) return std::nullopt;
    // Every encoding used here keeps ASCII as it is.
    if (IsAsciiText(text)) return std::string(text);
    const iconv_t converter = static_cast<iconv_t>(handle_);
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh start for each text
    std::string result;
    // iconv takes a pointer to non-const text, hence the copy.
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, sizeof buffer - outLeft);
        // E2BIG only means that the buffer is full: what it holds has been kept, and the next
        // round goes on from `in`. Other errors, such as an invalid or cut-off sequence, leave
        // `in` at its start: UTF-8 text "ab" followed by the byte FF gives badAt 2.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            if (badAt) *badAt = static_cast<size_t>(in - input.data());
            return std::nullopt;
        }
    }
    return result;
}
