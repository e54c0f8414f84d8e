#include <gtest/gtest.h>

#include "package/SafeName.h"
#include "support/CodePage.h"

TEST(SafeName, RelativeNamesBelowTheFolderOnly) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Setup.exe", true},
        {"00001#Readme.txt", true},
        {"Docs\\Guide\\Read me.txt", true},
        {"Docs/Guide.txt", true},
        {"a\\\\b.txt", true},
        {"..data", true},
        {"file..", true}, // trailing dots are dropped by Windows: "file"
        {"a.b.c", true},
        {"CONFIG.SYS", true},
        {"COM10", true},
        {"LPT0", true},
        {"xCON", true},
        {" CON", true}, // leading blanks stay part of the name
        {"caf\xE9.txt", true},
        {"", false},
        {"..", false},
        {"..\\evil.txt", false},
        {"../evil.txt", false},
        {"a\\..\\..\\evil.txt", false},
        {"a\\..", false},
        {".", false},
        {"...\\x", false},
        {". .\\x", false},
        {"\\evil.txt", false},
        {"/etc/passwd", false},
        {"\\\\server\\share\\x", false},
        {"\\\\?\\C:\\x", false},
        {"C:\\evil.txt", false},
        {"C:evil.txt", false},
        {"file.txt:stream", false},
        {"CON", false},
        {"con.txt", false},
        {"Docs\\NUL", false},
        {"aux .log", false},
        {"COM1", false},
        {"lpt9.dat", false},
        {"COM\xB9", false},
        {"CONIN$", false},
        {"conout$.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeRecordName(c.name), c.safe) << c.name;
}

TEST(SafeName, TrailByteBackslashOfADoubleByteCharacterIsNoSeparator) {
    LeadByteTable table{};
    for (int b = 0x81; b <= 0x9F; ++b)
        table[static_cast<size_t>(b)] = true;
    SetLeadBytes(table);
    // 0x95 0x5C is one character followed by two dots, not a ".." step.
    EXPECT_TRUE(IsSafeRecordName("\x95\\.."));
    EXPECT_FALSE(IsSafeRecordName("\x95\\x\\..\\y"));
    // Without the code page's lead bytes the same bytes are a folder and "..".
    ClearLeadBytes();
    EXPECT_FALSE(IsSafeRecordName("\x95\\.."));
}

// stubpack checks names after their conversion to UTF-8, the form it writes.
TEST(SafeName, Utf8NamesHideNoSeparatorAndSpellSuperscriptsInTwoBytes) {
    struct Case {
        const char* name;
        bool ansi; // IsSafeRecordName, no lead bytes
        bool utf8; // IsSafeUtf8Name
    } cases[] = {
        {"..\\evil.txt", false, false},
        {"Docs\\NUL", false, false},
        {"COM1.txt", false, false},
        {"caf\xC3\xA9.txt", true, true},
        {"COM\xB9", false, true},            // "COM¹" in 1252; a stray byte in UTF-8
        {"COM\xC2\xB9.txt", true, false},    // "COM¹" in UTF-8
        {"lpt\xC2\xB3", true, false},        // "LPT³"
        {"COM\xC2\xB9\xC2\xB9", true, true}, // "COM¹¹"
        {"COM\xC2\xB4", true, true},         // "COM´"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeRecordName(c.name), c.ansi) << c.name;
        EXPECT_EQ(IsSafeUtf8Name(c.name), c.utf8) << c.name;
    }
    // "あ" (E3 81 82) followed by "/..": with Shift-JIS lead bytes the ANSI rule reads
    // 0x82 0x2F as one character; a UTF-8 name is read without them.
    LeadByteTable table{};
    for (int b = 0x81; b <= 0x9F; ++b)
        table[static_cast<size_t>(b)] = true;
    for (int b = 0xE0; b <= 0xFC; ++b)
        table[static_cast<size_t>(b)] = true;
    SetLeadBytes(table);
    EXPECT_TRUE(IsSafeRecordName("\xE3\x81\x82/.."));
    EXPECT_FALSE(IsSafeUtf8Name("\xE3\x81\x82/.."));
    ClearLeadBytes();
}
