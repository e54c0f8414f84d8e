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
