// Times ComputePackageChecksum on a file: the best of several runs, in MiB/s.
//
//   bench_checksum FILE [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "package/ByteSource.h"
#include "package/Checksum.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // The size serves only the rate: 1048576 bytes are one MiB, so a file of 10485760 bytes counts
    // as 10, and a best run of 0.05 s prints 200 MiB/s.
    const double mib = static_cast<double>(OpenFileSource(argv[1])->Size()) / 1048576.0;
    // Starts above any real run so that the first one replaces it. The minimum counts because
    // other load on the machine only makes a run slower.
    double best = 1e9;
    uint32_t sum = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sum = ComputePackageChecksum(std::string(argv[1]), 74);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    std::printf("%.4f s %.0f MiB/s checksum 0x%08X\n", best, mib / best, sum);
    return 0;
}
