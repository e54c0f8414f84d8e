#include "WebPair.h"

#include <vector>

#include "OutputFile.h"
#include "PathNames.h"
#include "Sha256.h"
#include "package/ByteSource.h"
#include "support/Lists.h"

namespace {

std::string ListOf(const std::vector<std::string>& fields) {
    std::string list;
    for (size_t i = 0; i < fields.size(); ++i)
        SetListItem(list, static_cast<int>(i), fields[i]);
    return list;
}

} // namespace

std::string RealSetupWebBlock(const WebPairPlan& pair, const std::string& realName) {
    // No address: only the token ties the real file to its web installers, so the same
    // file can be served from any address (mirrors, a move to another server).
    return ListOf({"", realName, "0", pair.storedToken, ""});
}

std::string WebInstallerWebBlock(const WebPairPlan& pair, const std::string& realName,
                                 uint64_t realSize, const std::string& sha256) {
    return ListOf({pair.url, realName, pair.alwaysDownload ? "1" : "0", pair.storedToken,
                   std::to_string(realSize), sha256});
}

Outcome CheckWebFileName(const std::string& name, const std::string& option) {
    if (name.empty()) return UsageError(option + ": no file name");
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7E ||
            std::string_view("\"*:<>?|/\\#%").find(static_cast<char>(c)) != std::string_view::npos)
            return UsageError(option + ": \"" + name +
                              "\" is fetched by its name from the web server and written under "
                              "it on Windows: use printable ASCII without \" * : < > ? | / \\ # %");
    return std::nullopt;
}

Outcome WriteWebPair(PackagePlan plan, const WebPairPlan& pair, const std::string& realPath,
                     WebPairSummary& summary) {
    const std::string realName = FileNameOf(realPath);
    plan.withWebBlock = true;
    plan.webBlock = RealSetupWebBlock(pair, realName);
    plan.trailer.isWebInstaller = 0;
    plan.trailer.askBeforeDownload = 0;

    OutputFile real;
    if (auto error = real.Open(realPath)) return error;
    if (auto error = WritePackageTo(plan, real, summary.real)) return error;
    if (auto error = real.Finish()) return error;
    if (auto error = FinalizeOutput(plan.finalize, real, real.Position())) return error;
    // The pin is taken from the bytes as they will be served, signed.
    if (auto error = Sha256OfFile(real.TemporaryPath(), summary.realSha256)) return error;
    summary.realSize = static_cast<uint64_t>(OpenFileSource(real.TemporaryPath())->Size());

    // The web installer extracts nothing of its own: no records, a file count and
    // required sizes of 0. The downloaded file's descriptor gives those of the run.
    PackagePlan web = plan;
    web.files.clear();
    web.engineRecordName.clear();
    web.webBlock = WebInstallerWebBlock(pair, realName, summary.realSize, summary.realSha256);
    web.trailer.isWebInstaller = 1;
    web.trailer.askBeforeDownload = pair.askBeforeDownload;
    OutputFile installer;
    if (auto error = installer.Open(pair.webInstallerPath)) return error;
    PackageSummary webSummary;
    if (auto error = WritePackageTo(web, installer, webSummary)) return error;
    if (auto error = installer.Finish()) return error;
    if (auto error = FinalizeOutput(plan.finalize, installer, installer.Position())) return error;
    summary.webInstallerSize =
        static_cast<uint64_t>(OpenFileSource(installer.TemporaryPath())->Size());
    if (auto error = real.Commit()) return error;
    return installer.Commit();
}
