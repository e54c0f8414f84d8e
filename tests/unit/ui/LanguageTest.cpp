/*
 * Checks how interface texts are picked from a block of language sections. LanguageNameOf turns an
 * identifier into a name, FindLanguageSection looks for a section of that name, and LanguageChoice
 * joins the steps: at its first lookup it asks its source for the user's language, settles on a
 * section, and reads later entries from that one. Because the choice sticks, the tests make a new
 * LanguageChoice wherever another result is expected. The free Lang functions share one choice for
 * the whole process.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/Lists.h"
#include "ui/LanguageIds.h"
#include "ui/LanguageStrings.h"

namespace {

// A section: its name, then NAME=VALUE entries, separated by byte 0x01.
std::string Section(std::string_view name, std::initializer_list<std::string_view> entries) {
    // The separator stands before the name and after each part, so Italian below becomes 01
    // Italian 01 s0=Installazione 01.
    std::string section = "\x01" + std::string(name) + "\x01";
    for (std::string_view entry : entries)
        section += std::string(entry) + "\x01";
    return section;
}

std::string Block(std::initializer_list<std::string> sections) {
    // Byte 0x02 opens the block and closes each section; a block that lacks the closing one is
    // treated as having no sections.
    std::string block = "\x02";
    for (const std::string& section : sections)
        block += section + "\x02";
    return block;
}

// These are functions because LanguageChoice takes a source to call, not a finished name.
std::string English() {
    return "ENGLISH";
}
std::string French() {
    return "FRENCH";
}
// LanguageNameOf also gives an empty name for an identifier it does not know.
std::string Unknown() {
    return "";
}
std::string SimplifiedChinese() {
    return LanguageNameOf(52);
}

const std::string kGerman = Section("German", {"s0=Installation", "Charset=0", "FontSize=9"});
// Holds the irregular entries on purpose: an empty value, a blank before "=", a charset that is
// not a number, and no font size or font name.
const std::string kEnglish = Section("English", {"s0=Setup", "s10=", "s11 =Size", "Charset=x"});
const std::string kItalian = Section("Italian", {"s0=Installazione"});

} // namespace

TEST(LanguageIds, TableHoldsEveryRowPaddedToItsColumn) {
    // Must be an ASSERT, since the loop below indexes by this fixed count.
    ASSERT_EQ(ListCount(kLanguageIdTable), 51);
    for (int i = 0; i < 51; ++i) {
        const std::string row = ListItem(kLanguageIdTable, i);
        const bool bracketed = row.find('(') != std::string::npos;
        // Columns 14 and 22, counted from 1.
        EXPECT_EQ(row.find("= "), bracketed ? 21u : 13u) << row;
    }
    EXPECT_EQ(ListItem(kLanguageIdTable, 0), "AFRIKAANS    = 54");
    EXPECT_EQ(ListItem(kLanguageIdTable, 43), "CHINESE(SIMPLIFIED)  = 2052");
}

// Short and full identifiers can share a name: 52 and 2052 both give CHINESE(SIMPLIFIED). Without
// a matching row the result is empty, also for negative numbers.
TEST(LanguageIds, NamesByIdentifier) {
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {9, "ENGLISH"},
        {7, "GERMAN"},
        {12, "FRENCH"},
        {1, "ARABIC"},
        {26, "CROATIAN"},
        {52, "CHINESE(SIMPLIFIED)"},
        {43, "DUTCH(STANDARD)"},
        {46, "PORTUGUESE(BRAZIL)"},
        {67, "DUTCH(FLEMISH)"},
        {70, "PORTUGUESE(PORTUGAL)"},
        {74, "SERBIAN(LATIN)"},
        {98, "SERBIAN(CYRILIC)"},
        {2052, "CHINESE(SIMPLIFIED)"},
        {1028, "CHINESE(TRADITIONAL)"},
        {0, ""},
        {32, ""},
        {-5, ""},
        {100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageNameOf(c.id), c.name) << c.id;
}

TEST(LanguageIds, EveryTwoDigitRowFindsItselfExceptSerbian) {
    for (int i = 0; i < ListCount(kLanguageIdTable); ++i) {
        const std::string row = ListItem(kLanguageIdTable, i);
        const std::string number = row.substr(row.find("= ") + 2);
        // Rows with longer numbers, such as 2052, are left out here.
        if (number.size() != 2) continue;
        const std::string name = row.substr(0, row.find(' '));
        // Looking up the number of the plain SERBIAN row answers CROATIAN; the bracketed Serbian
        // rows have numbers of their own, 74 and 98.
        const std::string expected = name == "SERBIAN" ? "CROATIAN" : name;
        EXPECT_EQ(LanguageNameOf(std::stoi(number)), expected) << row;
    }
}

// "*" is the answer for no section. A section that is found comes back unaltered, with its 0x01
// bytes and the blanks around its name, so it can be compared with what Section built.
TEST(LanguageSections, FoundByTrimmedNameIgnoringCase) {
    const std::string spaced = Section(" english ", {"s0=Spaced"});
    const struct {
        std::string block;
        const char* name;
        std::string expected;
    } cases[] = {
        {Block({kGerman, spaced}), "ENGLISH", spaced},
        {Block({kGerman, kEnglish}), "german", kGerman},
        {Block({kGerman, kItalian}), "FRENCH", "*"},
        // One section is used whatever its name.
        {Block({kGerman}), "FRENCH", kGerman},
        {"", "ENGLISH", "*"},
        {"\x02" + kEnglish, "ENGLISH", "*"}, // the block does not end with its separator
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindLanguageSection(c.block, c.name), c.expected);
}

// A lone section wins before any name is compared, so German serves an English user. With several,
// the user's language is tried, then English; German and Italian offer a French user neither,
// which leaves the caller's default.
TEST(LanguageChoice, PicksTheUsersLanguageThenEnglishThenNone) {
    const struct {
        std::string block;
        LanguageNameSource user;
        const char* s0;
    } cases[] = {
        {Block({kGerman}), English, "Installation"},
        {Block({kGerman, kEnglish}), French, "Setup"},
        {Block({kGerman, kItalian}), French, "default"},
        {Block({kItalian, kEnglish}), Unknown, "Setup"},
        {Block({kGerman, Section("CHINESE(SIMPLIFIED)", {"s0=Zh"})}), SimplifiedChinese, "Zh"},
        {"", English, "default"},
    };
    for (const auto& c : cases) {
        LanguageChoice choice(c.user);
        EXPECT_EQ(choice.String(c.block, "s0", "default"), c.s0) << c.s0;
    }
}

TEST(LanguageChoice, EntriesAndTheirDefaults) {
    const std::string block = Block({kGerman, kEnglish});
    LanguageChoice choice(English);
    // A caller's default replaces a missing entry, such as s7 below, but not an empty one.
    EXPECT_EQ(choice.String(block, "s10", "Downloading File..."), "") << "present but empty";
    EXPECT_EQ(choice.String(block, "s11", "default"), "Size") << "a blank before = is ignored";
    EXPECT_EQ(choice.String(block, "S0", "default"), "Setup") << "keys ignore case";
    EXPECT_EQ(choice.String(block, "s7", "Bad CRC!"), "Bad CRC!");
    EXPECT_EQ(choice.Charset(block), 0) << "not a number";
    EXPECT_EQ(choice.FontSize(block), 8) << "missing";
    EXPECT_EQ(choice.FontName(block), "Tahoma");

    // A second object is needed because the first is already bound to English. The block has a
    // single section, so the empty name does not matter, and the blank in "Charset= 177" is
    // accepted.
    LanguageChoice german(Unknown);
    const std::string numbers =
        Block({Section("German", {"Charset= 177", "FontSize=12", "FontName=Arial"})});
    EXPECT_EQ(german.Charset(numbers), 177);
    EXPECT_EQ(german.FontSize(numbers), 12);
    EXPECT_EQ(german.FontName(numbers), "Arial");
}

TEST(LanguageChoice, IsMadeOnceOnTheFirstBlock) {
    LanguageChoice choice(French);
    EXPECT_EQ(choice.String(Block({kGerman}), "s0", "default"), "Installation");
    EXPECT_EQ(choice.String(Block({kEnglish}), "s0", "default"), "Installation")
        << "a second package reads the first package's section";

    // The second block has a lone section that a fresh choice would have taken.
    LanguageChoice none(French);
    EXPECT_EQ(none.String(Block({kGerman, kItalian}), "s0", "default"), "default");
    EXPECT_EQ(none.String(Block({kEnglish}), "s0", "default"), "default")
        << "finding nothing is remembered too";
}

TEST(LanguageChoice, ProcessWideLookupsUseTheUserLanguageSource) {
    // The only test that touches the process's own choice.
    SetUserLanguageSource(French);
    const std::string block =
        Block({kGerman, kEnglish, Section("French", {"s0=Installer", "Charset=1"})});
    EXPECT_EQ(LangString(block, "s0", "default"), "Installer");
    EXPECT_EQ(LangCharset(block), 1);
    // The German section has FontSize=9, so the default 8 can only come from the remembered French
    // one, which has no such entry.
    EXPECT_EQ(LangFontSize(Block({kGerman})), 8) << "still the French section";
    EXPECT_EQ(LangFontName(block), "Tahoma");
}
