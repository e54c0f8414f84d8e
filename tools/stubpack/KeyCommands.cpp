// stubpack keygen and sign-info: the update key of an agent and the signatures of the
// INFO files that the agent accepts with it.
#include <cstdio>

#include "Commands.h"
#include "Options.h"
#include "OutputFile.h"
#include "UpdateKeys.h"
#include "WholeFile.h"

namespace {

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
    if (auto error = options.Parse(arguments, first, {{"--key", "", true}})) return error;
    if (options.Positionals().size() != 1)
        return UsageError("sign-info: give one INFO file (stubpack sign-info INFO --key KEY.pem)");
    if (options.Value("--key").empty())
        return UsageError("sign-info: --key KEY.pem is needed, the private key of keygen");
    const std::string& infoPath = options.Positionals()[0];
    // What is signed is the file as it stands now: anything that completes the INFO file
    // is done to it before this point.
    std::string bytes;
    if (!ReadWholeFile(infoPath, bytes)) return UsageError(infoPath + ": cannot read");
    std::string signature;
    if (auto error = SignWithUpdateKey(options.Value("--key"), bytes, signature)) return error;
    const std::string signaturePath = infoPath + ".sig";
    OutputFile out;
    if (auto error = out.Open(signaturePath)) return error;
    if (auto error = out.Write(signature + "\n")) return error;
    if (auto error = out.Commit()) return error;
    std::printf("%s: the signature of %s (%zu bytes); publish both side by side\n",
                signaturePath.c_str(), infoPath.c_str(), bytes.size());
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
