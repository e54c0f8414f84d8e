#include "PublicationFile.h"

#include "Sha256.h"
#include "agent/UpdatePins.h"
#include "support/Numbers.h"

const ShutDownMethodName kShutDownMethods[5] = {
    {"ask", "Issue a Message Box"}, {"close", "Using WM_CLOSE"},
    {"quit", "Using WM_QUIT"},      {"terminate", "Using Terminate Process"},
    {"none", "Don't Shut Down"},
};

namespace {

constexpr char kNewSetup[] = "NewSetup";
constexpr char kStampKey[] = "Stamp";

std::string Flag(bool on) {
    return on ? "1" : "0";
}

} // namespace

std::vector<IniEntry> PublicationEntries(const Publication& p) {
    std::vector<IniEntry> entries = {
        {kNewSetup, "VersionNew", DecimalText(p.version)},
        {kNewSetup, "DownloadURL_UPDATE", p.downloadUrl},
        {kNewSetup, "NameOfUpdateFile", p.updateName},
        {kNewSetup, "SizeOfUpdateFile", DecimalText(p.updateSize)},
        {std::string(kUpdateFilePinSection), std::string(kUpdateFilePinKey), p.updateSha256},
    };
    if (!p.programName.empty()) entries.push_back({kNewSetup, "ProgramName", p.programName});
    if (!p.runningProcess.empty())
        entries.push_back({kNewSetup, "RunningProcess", p.runningProcess});
    if (!p.shutDownMethod.empty())
        entries.push_back({kNewSetup, "ShutDownMethod", p.shutDownMethod});
    if (!p.validVersions.empty()) entries.push_back({kNewSetup, "ValidVersions", p.validVersions});
    const std::pair<const char*, bool> flags[] = {
        {"RequestConfirmationBeforeDownload", p.confirmDownload},
        {"RequestConfirmationBeforeDownloadForce", p.downloadNoticeOnly},
        {"RequestConfirmationBeforeInstall", p.confirmInstall},
        {"RequestConfirmationBeforeInstallForce", p.installNoticeOnly},
        {"BackgroundUpdate", p.background},
        {"InformFinish", p.informFinish},
        {"RestartProcess", p.restartProcess},
        {"RemoveStartUpShortcut", p.removeStartUpShortcut},
        {"RemoveCheckForNewUpdateShortcut", p.removeCheckForUpdateShortcut},
    };
    for (const auto& [key, on] : flags)
        entries.push_back({kNewSetup, key, Flag(on)});
    if (p.rolloutPercent)
        entries.push_back({kNewSetup, "RolloutPercent", DecimalText(*p.rolloutPercent)});
    const int32_t stamp = p.stamp != 0 ? p.stamp : StampOf(ComposeIniText(entries));
    entries.insert(entries.begin() + 1, {kNewSetup, kStampKey, DecimalText(stamp)});
    return entries;
}

int32_t StampOf(std::string_view text) {
    Sha256 hash;
    hash.Update(text.data(), text.size());
    const Sha256::Digest digest = hash.Finish();
    // 31 bits: a positive number, as an author would write one.
    const uint32_t bits = (uint32_t{digest[0]} << 24 | uint32_t{digest[1]} << 16 |
                           uint32_t{digest[2]} << 8 | digest[3]) &
                          0x7FFFFFFF;
    return bits != 0 ? static_cast<int32_t>(bits) : 1;
}

std::string ValidVersionsFault(std::string_view list) {
    if (list.empty()) return {};
    for (size_t start = 0;;) {
        const size_t end = list.find(',', start);
        const std::string_view field = list.substr(start, end - start);
        // As the agent writes a version: a positive decimal without leading zeros.
        if (field.empty() || field[0] == '0' ||
            field.find_first_not_of("0123456789") != std::string_view::npos)
            return "installed versions (above 0) separated by commas, without blanks: 3,4,5";
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}
