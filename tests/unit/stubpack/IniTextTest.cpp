// The INFO file completed in place before it is signed: the pin lands where the
// system's profile reader finds it, and every other byte stays.
#include <gtest/gtest.h>

#include <string>

#include "IniText.h"

namespace {

// Feeds whole INI texts to WithIniValue and compares the whole result, so a stray change to a byte
// anywhere fails the row. The rows fix three outcomes. A key that exists is replaced on its own
// line, a missing one goes behind the last non-blank line of the first matching section, and
// without such a section one is appended at the end. The later tests read values with IniValue and
// then join both functions in a round trip.
TEST(IniText, WithIniValueChangesOnlyThePinLine) {
    // Names match without regard to case or surrounding blanks, and a replaced line takes the
    // caller's spelling: "pin = old" becomes "Pin=v". New lines use the line end the text already
    // has, and CR LF when it is empty. A missing final line end stays missing if the key joins the
    // last section, but is supplied when a new section header has to follow.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"added after the section's last line, CR LF kept",
         "[NewSetup]\r\nVersionNew=5\r\n\r\n[General]\r\nAutoInform=0\r\n",
         "[NewSetup]\r\nVersionNew=5\r\nPin=v\r\n\r\n[General]\r\nAutoInform=0\r\n"},
        {"LF file gets LF", "[NewSetup]\nVersionNew=5\n", "[NewSetup]\nVersionNew=5\nPin=v\n"},
        {"replaced in place, its line end kept", "[NewSetup]\r\npin = old\nX=1\r\n",
         "[NewSetup]\r\nPin=v\nX=1\r\n"},
        {"other sections' keys of the name are left alone",
         "[Other]\r\nPin=keep\r\n[NewSetup]\r\nA=1\r\n",
         "[Other]\r\nPin=keep\r\n[NewSetup]\r\nA=1\r\nPin=v\r\n"},
        {"section name in another case and with blanks", "[ newsetup ]\r\nA=1\r\n",
         "[ newsetup ]\r\nA=1\r\nPin=v\r\n"},
        {"a section of its own at the end", "[General]\r\nA=1\r\n",
         "[General]\r\nA=1\r\n[NewSetup]\r\nPin=v\r\n"},
        {"a section of its own after a last line without end", "[General]\nA=1",
         "[General]\nA=1\n[NewSetup]\nPin=v\n"},
        {"an empty file", "", "[NewSetup]\r\nPin=v\r\n"},
        {"no final line end stays so", "[NewSetup]\r\nA=1", "[NewSetup]\r\nA=1\r\nPin=v"},
        {"an empty section", "[NewSetup]\r\n[B]\r\n", "[NewSetup]\r\nPin=v\r\n[B]\r\n"},
        {"blank lines and comments keep their places",
         "; top\r\n[NewSetup]\r\n; c\r\nA=1\r\n\r\n\r\n[B]\r\n",
         "; top\r\n[NewSetup]\r\n; c\r\nA=1\r\nPin=v\r\n\r\n\r\n[B]\r\n"},
        {"a commented-out pin is not the pin", "[NewSetup]\r\n;Pin=x\r\n",
         "[NewSetup]\r\n;Pin=x\r\nPin=v\r\n"},
        {"a key that only begins alike is another key", "[NewSetup]\r\nPinned=x\r\n",
         "[NewSetup]\r\nPinned=x\r\nPin=v\r\n"},
        {"every copy of the key in every such section",
         "[NewSetup]\r\nPin=a\r\nPin=b\r\n[NewSetup]\r\nPin=c\r\n",
         "[NewSetup]\r\nPin=v\r\nPin=v\r\n[NewSetup]\r\nPin=v\r\n"},
        {"added to the first of two such sections", "[NewSetup]\r\nA=1\r\n[NewSetup]\r\nB=2\r\n",
         "[NewSetup]\r\nA=1\r\nPin=v\r\n[NewSetup]\r\nB=2\r\n"},
        {"byte-order mark before the header", "\xEF\xBB\xBF[NewSetup]\r\nA=1\r\n",
         "\xEF\xBB\xBF[NewSetup]\r\nA=1\r\nPin=v\r\n"},
        {"high bytes and a lone CR elsewhere kept", "[G]\r\nT=\xe9\r\xff\r\n[NewSetup]\r\n",
         "[G]\r\nT=\xe9\r\xff\r\n[NewSetup]\r\nPin=v\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithIniValue(c.text, "NewSetup", "Pin", "v"), c.expected) << c.name;
}

// One text serves all lookups, so each row also shows that neighbouring keys and sections do not
// leak into the answer.
TEST(IniText, IniValueReadsAsTheProfileReaderDoes) {
    // The first header follows a byte-order mark, and one key is indented with blanks around its
    // value. The section comes back at the end in lower case: Later is found there, while
    // NameOfUpdateFile still gives Up.exe, because the first occurrence wins.
    const std::string text = "\xEF\xBB\xBF[NewSetup]\r\n  NameOfUpdateFile = Up.exe \r\n"
                             "Quoted=\"Q.exe\"\r\nEmpty=\r\n[AutoInform]\r\nName=N\r\n"
                             "[newsetup]\r\nLater=L\r\nNameOfUpdateFile=Second.exe\r\n";
    const struct {
        const char* section;
        const char* key;
        // The optional keeps a key with an empty value apart from a key that is absent. Name in
        // NewSetup is absent although NameOfUpdateFile starts with it and another section holds a
        // Name.
        std::optional<std::string> value;
    } cases[] = {
        {"NewSetup", "nameofupdatefile", "Up.exe"},
        {"NewSetup", "Quoted", "Q.exe"},
        {"NewSetup", "Empty", ""},
        {"NewSetup", "Name", std::nullopt},
        {"AutoInform", "Name", "N"},
        {"NewSetup", "Later", "L"},
        {"Missing", "Name", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValue(text, c.section, c.key), c.value) << c.section << " " << c.key;
}

TEST(IniText, WrittenValueReadsBack) {
    // The four starts take different ways through the writer: no text at all, a key to replace, a
    // foreign section whose last line has no end, and a bare header without a line end.
    for (const std::string text : {"", "[NewSetup]\r\nPin=old\r\n", "[A]\nB=1", "[NewSetup]"}) {
        const std::string changed = WithIniValue(text, "NewSetup", "Pin", "abc");
        EXPECT_EQ(IniValue(changed, "NewSetup", "Pin"), "abc") << text;
        // Writing the same value again changes nothing.
        EXPECT_EQ(WithIniValue(changed, "NewSetup", "Pin", "abc"), changed) << text;
    }
}

} // namespace
