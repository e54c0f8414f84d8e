// The physical limit of extraction for the benchmark: one thread inflates each record
// of a package in one zlib call into a buffer and writes the body to its file. No
// pieces, no checks beyond zlib's own, no dates: what is left is zlib and the file
// system.
//
//   bench_inflate_limit SETUP.exe OUTPUT_FOLDER
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "package/ByteSource.h"
#include "package/Trailer.h"

namespace {

// Writes one record's body. `written` holds the paths this run has already opened: the first
// record of a path creates or empties the file, later ones append, so a file split over several
// records comes together in record order and leftovers of an earlier run do not stay in it.
bool WriteBody(const std::string& folder, std::string name, const char* body, size_t size,
               std::set<std::string>& written) {
    for (char& c : name)
        if (c == '\\') c = '/';
    const std::string path = folder + "/" + name;
    const bool first = written.insert(path).second;
    if (first) std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | (first ? O_CREAT | O_TRUNC : O_APPEND), 0644);
    if (fd < 0) return false;
    // A short write counts as a failure and is not retried. The close stands on the left of the &&
    // below, so the descriptor is released even when the write failed.
    const bool ok = ::write(fd, body, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SETUP.exe OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const auto source = OpenFileSource(argv[1]);
    TrailerPlace place;
    const TPackageTrailer trailer = ReadTrailer(*source, &place);
    if (trailer.magic != kPackageMagic) return 1;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    const auto* bytes = static_cast<const char*>(
        ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0));
    if (bytes == MAP_FAILED) return 1;

    // Starts at 1 MiB, only grows and is kept from record to record, so that allocation soon drops
    // out of the measured time.
    std::vector<char> out(1 << 20);
    std::set<std::string> written;
    int64_t offset = trailer.packageStart;
    // Steps over the header blocks, each a 4-byte length and that many bytes: a block of 100 bytes
    // at offset 1000 puts the next one at 1104.
    for (uint32_t block = 0; block < trailer.headerBlockCount; ++block) {
        uint32_t length;
        std::memcpy(&length, bytes + offset, 4);
        offset += 4 + length;
    }
    z_stream z{};
    inflateInit(&z);
    while (offset < place.trailerStart) {
        // The sign tells how the record is stored: above 0 it is a zlib stream of that many bytes,
        // below 0 the bytes stand as they are. So -500 means 500 plain bytes, and the next record
        // begins 504 bytes further on.
        int32_t length;
        std::memcpy(&length, bytes + offset, 4);
        const char* data = bytes + offset + 4;
        // Widened before the minus, because the lowest 32-bit value has no positive counterpart in
        // 32 bits.
        const size_t size =
            static_cast<size_t>(length < 0 ? -static_cast<int64_t>(length) : length);
        offset += 4 + static_cast<int64_t>(size);
        const char* content = data;
        size_t contentSize = size;
        if (length > 0) {
            // Reuses the one zlib state for the next record instead of allocating a new one.
            inflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            z.avail_in = static_cast<uInt>(size);
            size_t produced = 0;
            for (;;) {
                // Set anew in each pass: when the output is full, inflate stops without
                // Z_STREAM_END, the buffer doubles (which may move it) and decoding goes on behind
                // the bytes already produced.
                z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
                z.avail_out = static_cast<uInt>(out.size() - produced);
                const int rc = inflate(&z, Z_FINISH);
                produced = out.size() - z.avail_out;
                if (rc == Z_STREAM_END) break;
                if (rc != Z_BUF_ERROR && rc != Z_OK) return 1;
                out.resize(out.size() * 2);
            }
            content = out.data();
            contentSize = produced;
        }
        // A record is a text header, a zero byte and the body; one without a zero byte has no body
        // to write and is passed over.
        const void* zero = std::memchr(content, 0, contentSize);
        if (!zero) continue;
        const size_t headerSize = static_cast<size_t>(static_cast<const char*>(zero) - content);
        const std::string header(content, headerSize);
        // The name runs from the second character to the next "|" and is then cut at "*": the
        // header "|a.txt*1|x" gives "a.txt*1" here and "a.txt" below.
        const std::string name = header.substr(1, header.find('|', 1) - 1);
        const std::string file = name.substr(0, name.find('*'));
        if (!WriteBody(argv[2], file, content + headerSize + 1, contentSize - headerSize - 1,
                       written))
            return 1;
    }
    inflateEnd(&z);
    return 0;
}
