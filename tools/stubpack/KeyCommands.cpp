// stubpack keygen and sign-info: the update key of an agent and the signatures of the
// INFO files that the agent accepts with it, with the pins of the files they announce.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "InfoSigning.h"
#include "IniText.h"
#include "Options.h"
#include "Sha256.h"
#include "UpdateKeys.h"
#include "WholeFile.h"
#include "agent/UpdatePins.h"

namespace {

// A file that the INFO file may announce, and where its pin goes.
struct PinnedFile {
    const char* option; // "--update-file"
    std::string_view section;
    std::string_view nameKey; // the key that announces it
    std::string_view pinKey;
};

const PinnedFile kPinnedFiles[] = {
    {"--update-file", kUpdateFilePinSection, "NameOfUpdateFile", kUpdateFilePinKey},
    {"--inform-file", kInformFilePinSection, "NameOfInformFile", kInformFilePinKey},
};

// `info` with the pin of each file given. An announced file left without a pin is
// warned about: an agent with an update key refuses it, and an old pin of another
// build would refuse the new file just the same.
Outcome WithPins(const Options& options, const std::string& infoPath, std::string& info,
                 std::vector<std::string>& pinned) {
    for (const PinnedFile& file : kPinnedFiles) {
        const std::string given = options.Value(file.option);
        if (!given.empty()) {
            std::string digest;
            if (auto error = Sha256OfFile(given, digest)) return error;
            info = WithIniValue(info, file.section, file.pinKey, digest);
            pinned.push_back("[" + std::string(file.section) + "] " + std::string(file.pinKey) +
                             "=" + digest + " (" + given + ")");
            continue;
        }
        const auto announced = IniValue(info, file.section, file.nameKey);
        if (!announced || announced->empty()) continue;
        const auto oldPin = IniValue(info, file.section, file.pinKey);
        std::fprintf(stderr,
                     "stubpack: warning: %s announces %s=%s in [%.*s] but %s was not given: %s\n",
                     infoPath.c_str(), std::string(file.nameKey).c_str(), announced->c_str(),
                     static_cast<int>(file.section.size()), file.section.data(), file.option,
                     oldPin && !oldPin->empty()
                         ? "its old pin stays, which a new file does not match"
                         : "it has no pin, and an agent with an update key refuses it");
    }
    return std::nullopt;
}

Outcome Keygen(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(arguments, first, {})) return error;
    if (options.Positionals().size() != 2)
        return UsageError("keygen: give the two files to write, PUB.pem and KEY.pem");
    const std::string& publicPath = options.Positionals()[0];
    const std::string& privatePath = options.Positionals()[1];
    if (auto error = WriteUpdateKeyPair(publicPath, privatePath)) return error;
    std::printf("%s: the public key, for stubpack build --update-key %s\n"
                "%s: the private key, for stubpack sign-info INFO --key %s; keep it secret\n",
                publicPath.c_str(), publicPath.c_str(), privatePath.c_str(), privatePath.c_str());
    return std::nullopt;
}

Outcome SignInfo(const Arguments& arguments, size_t first) {
    Options options;
    if (auto error = options.Parse(
            arguments, first,
            {{"--key", "", true}, {"--update-file", "", true}, {"--inform-file", "", true}}))
        return error;
    if (options.Positionals().size() != 1)
        return UsageError("sign-info: give one INFO file (stubpack sign-info INFO --key KEY.pem)");
    if (options.Value("--key").empty())
        return UsageError("sign-info: --key KEY.pem is needed, the private key of keygen");
    const std::string& infoPath = options.Positionals()[0];
    std::string original;
    if (!ReadWholeFile(infoPath, original)) return UsageError(infoPath + ": cannot read");
    // What is signed is the completed file.
    std::string bytes = original;
    std::vector<std::string> pinned;
    if (auto error = WithPins(options, infoPath, bytes, pinned)) return error;
    if (auto error = WriteSignedInfo(infoPath, bytes, bytes != original, options.Value("--key")))
        return error;
    for (const std::string& pin : pinned)
        std::printf("%s: %s\n", infoPath.c_str(), pin.c_str());
    std::printf("%s: the signature of the %zu bytes of %s; publish both side by side\n",
                SignaturePathOf(infoPath).c_str(), bytes.size(), infoPath.c_str());
    return std::nullopt;
}

} // namespace

int RunKeygen(const Arguments& arguments, size_t first) {
    if (auto error = Keygen(arguments, first)) return Report(*error);
    return 0;
}

int RunSignInfo(const Arguments& arguments, size_t first) {
    if (auto error = SignInfo(arguments, first)) return Report(*error);
    return 0;
}
