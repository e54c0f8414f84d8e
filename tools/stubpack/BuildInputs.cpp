/*
 * Hashes each file's content into its own slot on several threads, then feeds one Sha256 in list
 * order on the calling thread, so neither the thread count nor the timing changes the digest. The
 * order of `files` does count, so callers need a stable one.
 */
#include "BuildInputs.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// The length goes in first so that neighbouring texts keep their borders: "ab" then "c" feeds
// other bytes than "a" then "bc".
void AddText(Sha256& sha, const std::string& text) {
    const uint64_t size = text.size();
    sha.Update(&size, sizeof size);
    sha.Update(text.data(), text.size());
}

void AddDigest(Sha256& sha, const Sha256::Digest& digest) {
    sha.Update(digest.data(), digest.size());
}

} // namespace

Outcome DigestBuildInputs(const std::string& stubPath, const std::string& settings,
                          const std::vector<SourceFile>& files, unsigned jobs,
                          Sha256::Digest& digest) {
    std::vector<Sha256::Digest> contents(files.size());
    std::vector<Outcome> errors(files.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread, so no two write the same slot and no
        // lock is needed.
        for (size_t i; (i = next++) < files.size();)
            errors[i] = Sha256OfFile(files[i].path, contents[i]);
    };
    std::vector<std::thread> workers;
    // The calling thread works too: 8 jobs start 7 workers, 0 jobs none.
    const unsigned threads = std::max(1u, std::min<unsigned>(jobs, 64));
    for (unsigned i = 1; i < threads; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    for (const Outcome& error : errors)
        if (error) return error;

    Sha256 sha;
    Sha256::Digest stub;
    if (auto error = Sha256OfFile(stubPath, stub)) return error;
    AddDigest(sha, stub);
    AddText(sha, settings);
    for (size_t i = 0; i < files.size(); ++i) {
        AddText(sha, files[i].recordName);
        sha.Update(&files[i].size, sizeof files[i].size);
        sha.Update(&files[i].stamp, sizeof files[i].stamp);
        AddDigest(sha, contents[i]);
    }
    digest = sha.Finish();
    return std::nullopt;
}
