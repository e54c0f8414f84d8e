/*
 * Finds a language's name by searching one list string for its number. The number is turned into
 * digits, the rows are walked in table order, and the text before the equals sign of the first row
 * containing those digits is the answer. The test is for contained digits, not for an equal
 * number, so a short identifier can also match inside a four-digit one and the row order settles
 * which name is given.
 */
#include "ui/LanguageIds.h"

#include "support/Lists.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

// The order matters: a row earlier in the table wins a shared number.
const std::string_view kLanguageIdTable = "|AFRIKAANS    = 54"
                                          "|ALBANIAN     = 28"
                                          "|ARABIC       = 01"
                                          "|BASQUE       = 45"
                                          "|BELARUSIAN   = 35"
                                          "|BULGARIAN    = 02"
                                          "|CATALAN      = 03"
                                          "|CHINESE      = 04"
                                          "|CROATIAN     = 26"
                                          "|CZECH        = 05"
                                          "|DANISH       = 06"
                                          "|DUTCH        = 19"
                                          "|ENGLISH      = 09"
                                          "|ESTONIAN     = 37"
                                          "|FAEROESE     = 56"
                                          "|FARSI        = 41"
                                          "|FINNISH      = 11"
                                          "|FRENCH       = 12"
                                          "|GERMAN       = 07"
                                          "|GREEK        = 08"
                                          "|HEBREW       = 13"
                                          "|HUNGARIAN    = 14"
                                          "|ICELANDIC    = 15"
                                          "|INDONESIAN   = 33"
                                          "|ITALIAN      = 16"
                                          "|JAPANESE     = 17"
                                          "|KOREAN       = 18"
                                          "|LATVIAN      = 38"
                                          "|LITHUANIAN   = 39"
                                          "|NORWEGIAN    = 20"
                                          "|POLISH       = 21"
                                          "|PORTUGUESE   = 22"
                                          "|ROMANIAN     = 24"
                                          "|RUSSIAN      = 25"
                                          "|SERBIAN      = 26"
                                          "|SLOVAK       = 27"
                                          "|SLOVENIAN    = 36"
                                          "|SPANISH      = 10"
                                          "|SWEDISH      = 29"
                                          "|THAI         = 30"
                                          "|TURKISH      = 31"
                                          "|UKRAINIAN    = 34"
                                          "|VIETNAMESE   = 42"
                                          "|CHINESE(SIMPLIFIED)  = 2052"
                                          "|CHINESE(TRADITIONAL) = 1028"
                                          "|DUTCH(FLEMISH)       = 2067"
                                          "|DUTCH(STANDARD)      = 1043"
                                          "|PORTUGUESE(PORTUGAL) = 2070"
                                          "|PORTUGUESE(BRAZIL)   = 1046"
                                          "|SERBIAN(LATIN)       = 2074"
                                          "|SERBIAN(CYRILIC)     = 3098"
                                          "|";

// Adding or moving a row can change the answer for other numbers. For example, 7 is searched as
// "07", which occurs in "07", "2070" and "2074"; it gives "GERMAN" only because that row stands
// before the Portuguese and Serbian variants.
std::string LanguageNameOf(int primaryId) {
    // Without the padding, 5 would be searched as "5" and stop at "AFRIKAANS = 54"; as "05" it
    // reaches "CZECH = 05", which also stands before "2052".
    const std::string needle = ZeroPad(primaryId, 2);
    const int count = ListCount(kLanguageIdTable);
    for (int i = 0; i < count; ++i) {
        const std::string row = ListItem(kLanguageIdTable, i);
        // The whole row is searched, name included, which works because no name in the table
        // contains a digit. Positions count from 1, so 0 means not found.
        if (PosFrom(needle, row, 1) == 0) continue;
        // Cutting at the equals sign leaves the name with its column padding, which Trim removes.
        // A matching row without a name before the sign is passed over and the search goes on.
        const size_t equals = row.find('=');
        if (equals != std::string::npos && equals > 0) return Trim(row.substr(0, equals));
    }
    // Reached, for example, by 1033: the table has no such locale identifier, and the longer
    // number is not reduced to its primary part 9.
    return {};
}
