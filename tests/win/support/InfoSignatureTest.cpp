// The signature check of INFO files on the system's CNG, with keys and signatures made
// by openssl for each run (tests/harness/infosigning.py names their folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CngLibraryOverride.h"
#include "support/win/FileIO.h"
#include "support/win/InfoSignature.h"

namespace {

// Keys are 128 hex digits, X then Y; signatures are r then s in the same form.
struct SignedInfo {
    std::string bytes;
    std::string signature;      // the file as written, with its line end
    std::string otherSignature; // over the same bytes by another key
    std::string key;
    std::string otherKey;
    std::string stubpackSignature; // by stubpack's sign-info with a key of its keygen
    std::string stubpackKey;
};

// The files are read once, on the first call, and shared by the tests after that. Without the
// environment variable the strings stay empty, and SetUp then fails the test.
const SignedInfo& Fixture() {
    static const SignedInfo fixture = [] {
        const char* folder = std::getenv("STUB_SIGNED_INFO");
        SignedInfo f;
        if (!folder) return f;
        const std::string base = std::string(folder) + "\\";
        f.bytes = ReadFilePart(base + "info.ini");
        f.signature = ReadFilePart(base + "info.ini.sig");
        f.otherSignature = ReadFilePart(base + "other.sig");
        f.key = ReadFilePart(base + "key.hex");
        f.otherKey = ReadFilePart(base + "other-key.hex");
        f.stubpackSignature = ReadFilePart(base + "stubpack\\info.ini.sig");
        f.stubpackKey = ReadFilePart(base + "stubpack\\key.hex");
        return f;
    }();
    return fixture;
}

// A fatal failure in SetUp keeps the test body from running, so the bodies can cut and index the
// signature and key at fixed positions without checking their lengths again.
class InfoSignature : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("STUB_SIGNED_INFO"), nullptr)
            << "run through tests/harness/infosigning.py";
        ASSERT_FALSE(Fixture().bytes.empty());
        // 64 digits of r, 64 of s and a single line feed make 129; a two-character line end would
        // give 130. The key file is expected without a line end.
        ASSERT_EQ(Fixture().signature.size(), 129u) << "128 digits and a line end";
        ASSERT_EQ(Fixture().key.size(), 128u);
    }
    // Bound while the test object is built, so the files are read before SetUp runs; the static it
    // refers to outlives the test object.
    const SignedInfo& f = Fixture();
};

// Only a to z move, by the ASCII distance of 32: "9f" becomes "9F".
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

} // namespace

TEST_F(InfoSignature, TheSignatureOfTheKeyPassesInEveryWrittenForm) {
    // The bare digits, from which the variants with other line ends, blanks and case are built.
    const std::string digits = f.signature.substr(0, 128);
    for (const std::string& text :
         {f.signature, digits, digits + "\r\n", " \t" + digits + "\n\n", Upper(digits)})
        EXPECT_TRUE(InfoSignatureValid(f.bytes, text, f.key)) << '"' << text << '"';
    EXPECT_TRUE(InfoSignatureValid(f.bytes, f.signature, Upper(f.key)));
    // The other pair is as good on its own.
    EXPECT_TRUE(InfoSignatureValid(f.bytes, f.otherSignature, f.otherKey));
}

TEST_F(InfoSignature, WhatStubpackSignsPassesWithTheKeyOfItsKeygen) {
    // SetUp does not ask for stubpack's files, so this test checks for its own before using them.
    ASSERT_FALSE(f.stubpackSignature.empty()) << "build the native stubpack first";
    EXPECT_TRUE(InfoSignatureValid(f.bytes, f.stubpackSignature, f.stubpackKey));
    EXPECT_FALSE(InfoSignatureValid(f.bytes, f.stubpackSignature, f.key));
    EXPECT_FALSE(InfoSignatureValid(f.bytes + " ", f.stubpackSignature, f.stubpackKey));
}

TEST_F(InfoSignature, AnyChangedByteOfTheFileFails) {
    // Every byte, each changed in its lowest bit, and the file cut or grown by one.
    for (size_t i = 0; i < f.bytes.size(); ++i) {
        std::string changed = f.bytes;
        // Flipping a bit always gives a different byte (0x61 becomes 0x60), so the original
        // content is never tested here by accident.
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_FALSE(InfoSignatureValid(changed, f.signature, f.key)) << "byte " << i;
    }
    // The length minus one cannot wrap around, because SetUp has refused empty content.
    EXPECT_FALSE(InfoSignatureValid(f.bytes.substr(0, f.bytes.size() - 1), f.signature, f.key));
    EXPECT_FALSE(InfoSignatureValid(f.bytes + "\n", f.signature, f.key));
    EXPECT_FALSE(InfoSignatureValid("", f.signature, f.key));
}

TEST_F(InfoSignature, AnotherKeysSignatureFails) {
    // Both signatures pass with their own keys in the first test, so a failure here comes from the
    // pairing alone.
    EXPECT_FALSE(InfoSignatureValid(f.bytes, f.otherSignature, f.key));
    EXPECT_FALSE(InfoSignatureValid(f.bytes, f.signature, f.otherKey));
}

TEST_F(InfoSignature, SignatureTextsOfAnyOtherFormFail) {
    const std::string digits = f.signature.substr(0, 128);
    // r and s each changed in one digit, and swapped.
    std::string changedR = digits;
    // A '0' becomes '1' and anything else becomes '0', so the digit always changes. Index 10 lies
    // in r (0 to 63) and index 100 in s (64 to 127). The text keeps its length and stays hex, so a
    // check of the form alone would let it through.
    changedR[10] = changedR[10] == '0' ? '1' : '0';
    std::string changedS = digits;
    changedS[100] = changedS[100] == '0' ? '1' : '0';
    const std::string swapped = digits.substr(64) + digits.substr(0, 64);
    // White space around the digits is accepted in the first test, but not within them. Some cases
    // have a wrong length, such as 127, 130 or 258 characters; others keep 128 hex digits and must
    // fail on their value.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only a line end", "\n"},
        {"cut by a digit", digits.substr(0, 127)},
        {"cut to r", digits.substr(0, 64)},
        {"a digit more", digits + "0"},
        {"a pair more", digits + "00"},
        {"a blank inside", digits.substr(0, 64) + " " + digits.substr(64)},
        {"a letter that is no digit", digits.substr(0, 127) + "g"},
        {"a 0x before it", "0x" + digits},
        {"twice", digits + "\n" + digits + "\n"},
        {"r changed", changedR},
        {"s changed", changedS},
        {"r and s swapped", swapped},
        {"all zero", std::string(128, '0')},
        {"DER instead of r||s", "3044022000" + digits.substr(0, 62)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(InfoSignatureValid(f.bytes, c.text, f.key)) << c.name;
}

TEST_F(InfoSignature, KeysOfAnyOtherFormFail) {
    // A point off the curve: the key with its last coordinate digit changed.
    std::string offCurve = f.key;
    // The last digit of Y. The key keeps 128 hex digits, so it has to be refused for its value and
    // not for its form.
    offCurve[127] = offCurve[127] == '0' ? '1' : '0';
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"empty", ""},
        {"X alone", f.key.substr(0, 64)},
        {"cut by a digit", f.key.substr(0, 127)},
        {"the uncompressed point with its 04", "04" + f.key},
        {"not hex", f.key.substr(0, 127) + "x"},
        {"a point off the curve", offCurve},
        {"all zero", std::string(128, '0')},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(InfoSignatureValid(f.bytes, f.signature, c.key)) << c.name;
}

TEST_F(InfoSignature, FailsClosedWithoutCng) {
    // The first name cannot be loaded; the second loads but has none of the CNG functions. Both a
    // failed load and a failed lookup must therefore give false.
    for (const char* library : {"no-such-cng-library.dll", "kernel32.dll"}) {
        // Lives for one pass of the loop. The check after the loop expects the real library to be
        // in use again.
        CngLibraryOverride override(library);
        EXPECT_FALSE(InfoSignatureValid(f.bytes, f.signature, f.key)) << library;
    }
    EXPECT_TRUE(InfoSignatureValid(f.bytes, f.signature, f.key));
}
