/*
 * Turns a package descriptor into plain text, one "name: value" line per fact, built up in a
 * single string that is returned at the end. DescribeFileInfo walks the descriptor in a fixed
 * order: raw trailer values, flags, configuration fields, web fields, then the language block.
 * Text taken from the package passes through EscapedText before it is appended, so a control byte
 * in it can't break a line. Nothing is kept between calls.
 */
#include "package/FileInfoText.h"

#include <cstdio>

#include "support/Lists.h"
#include "support/Numbers.h"

namespace {

std::string Hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Quoted(std::string_view text) {
    return "\"" + EscapedText(text) + "\"";
}

// A token that does not unscramble reads as a different random number each time; say
// so instead, so that the account of a file is the same every time.
std::string TokenText(std::string (TGFileInfo::*token)() const, const TGFileInfo& info) {
    // Calls the same getter twice on the same descriptor: only a token that unscrambles gives
    // equal results, so a mismatch marks it as damaged or empty.
    const std::string first = (info.*token)();
    if (first != (info.*token)()) return "(none: the stored text is damaged or empty)";
    return Quoted(first);
}

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

// Appends `value` unchanged, so callers must escape package text first; a raw newline would split
// the entry.
void Line(std::string& out, std::string_view name, const std::string& value) {
    out += name;
    out += ": ";
    out += value;
    out += '\n';
}

void DescribeLanguageBlock(std::string& out, const std::string& block) {
    const int sections = ListCount(block);
    Line(out, "language block",
         DecimalText(block.size()) + " bytes, " + DecimalText(sections) + " sections");
    for (int s = 0; s < sections; ++s) {
        // Each item of the block is itself a list: item 0 is printed as the section's heading,
        // which is why the entry loop starts at 1.
        const std::string section = ListItem(block, s);
        Line(out, "  section", Quoted(ListItem(section, 0)));
        const int entries = ListCount(section);
        for (int e = 1; e < entries; ++e)
            out += "    " + Quoted(ListItem(section, e)) + "\n";
    }
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string out;
    // Unsigned, because a negative char would be widened to eight hex digits: 0xE9 must give \xE9,
    // not \xFFFFFFE9.
    for (unsigned char c : text) {
        // The backslash is escaped too (as \x5C), so a literal \x41 in the text can't be mistaken
        // for an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string DescribeFileInfo(const TGFileInfo& info) {
    const TPackageTrailer& t = info.Trailer();
    std::string out;
    // A wrong magic doesn't end the account; the remaining lines are still written.
    Line(out, "magic",
         Hex32(t.magic) + (info.HasPackageMagic() ? " (a package)" : " (no package)"));
    Line(out, "format byte", DecimalText(t.formatByte));
    Line(out, "header blocks", DecimalText(t.headerBlockCount));
    Line(out, "package start", DecimalText(t.packageStart));
    Line(out, "file count", DecimalText(t.fileCount));
    Line(out, "stored checksum",
         Hex32(t.checksum) + (t.checksum == kNoChecksum ? " (not computed)" : ""));
    std::string sizes;
    for (int i = 0; i < kRequiredSizeCount; ++i)
        sizes += (i ? " " : "") + DecimalText(t.requiredSizes[i]);
    Line(out, "required sizes (exact, 512 ... 65536)", sizes);
    // The explicit length keeps zero bytes, which show as \x00 instead of ending the text.
    Line(out, "reserved bytes 20-27, 64",
         EscapedText(
             std::string_view(reinterpret_cast<const char*>(t.reserved20), sizeof t.reserved20)) +
             ", " + DecimalText(t.reserved64));
    Line(out, "flags", Hex32(t.flags));
    Line(out, "AlwaysInformSpace", YesNo(info.AlwaysInformSpace()));
    Line(out, "IsMultiVolume", YesNo(info.IsMultiVolume()));
    Line(out, "IsCdSpanned", YesNo(info.IsCdSpanned()));
    Line(out, "ShowActivityBar", YesNo(info.ShowActivityBar()));
    Line(out, "AgentLogOn", YesNo(info.AgentLogOn()));
    Line(out, "IsWebInstaller", YesNo(info.IsWebInstaller()));
    Line(out, "AskBeforeDownload", YesNo(info.AskBeforeDownload()));
    Line(out, "CreatesAgent", YesNo(info.CreatesAgent()));
    Line(out, "IsAutoUpdateProg", YesNo(info.IsAutoUpdateProg()));
    Line(out, "trailer size", DecimalText(t.trailerSize));
    Line(out, "UpdateUrl", Quoted(info.UpdateUrl()));
    Line(out, "InfoFileName", Quoted(info.InfoFileName()));
    Line(out, "SettingsFileName", Quoted(info.SettingsFileName()));
    Line(out, "AgentExeName", Quoted(info.AgentExeName()));
    Line(out, "PackageToken", TokenText(&TGFileInfo::PackageToken, info));
    Line(out, "RunHidden", YesNo(info.RunHidden()));
    Line(out, "web block",
         info.WebBlock().empty() ? "none" : DecimalText(info.WebBlock().size()) + " bytes");
    // Depends on the block's presence, not on the IsWebInstaller flag, so the two can disagree in
    // the output.
    if (!info.WebBlock().empty()) {
        Line(out, "WebUrl", Quoted(info.WebUrl()));
        Line(out, "WebFileName", Quoted(info.WebFileName()));
        Line(out, "WebAlwaysDownload", YesNo(info.WebAlwaysDownload()));
        Line(out, "WebToken", TokenText(&TGFileInfo::WebToken, info));
        Line(out, "WebFileSize", Quoted(info.WebFileSize()));
    }
    DescribeLanguageBlock(out, info.LanguageBlock());
    return out;
}
