// soundcheck: the check of the game's tune before decoding, against a scan of every byte.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/assets.h"
#include "audio/soundlength.h"
#include "platform/filebytes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {
namespace {
constexpr std::size_t LARGEST_FILE = std::size_t{64} << 20; // bytes

// The baseline: a look for a frame header at every byte, as the check once did. It reads the
// same four bits of sync, version, layer and rate fields the check reads at each frame.
std::size_t headersAtEveryByte(const std::vector<unsigned char>& bytes) {
    std::size_t found = 0;
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        const unsigned char* b = bytes.data() + at;
        found += b[0] == 0xff && (b[1] & 0xe0) == 0xe0 && ((b[1] >> 3) & 3) != 1 &&
                         ((b[1] >> 1) & 3) != 0 && (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3
                     ? 1
                     : 0;
    }
    return found;
}
} // namespace

// soundcheck: the fastest of `rounds` rounds of each, alternated, over the tune read once.
int soundCheckBenchmark(int rounds) {
    std::vector<unsigned char> tune;
    if (!readWholeFile(MUSIC_SOUND, LARGEST_FILE, tune)) {
        fail("the tune did not read");
    }
    double walk = 1e9;
    double scan = 1e9;
    double played = 0;
    std::size_t headers = 0;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = bench::seconds();
        played = checkSound(tune.data(), tune.size()).seconds;
        const double t1 = bench::seconds();
        headers = headersAtEveryByte(tune);
        const double t2 = bench::seconds();
        walk = std::min(walk, t1 - t0);
        scan = std::min(scan, t2 - t1);
    }
    if (played <= 0 || headers == 0) {
        fail("the tune has no frames");
    }
    std::printf("result soundcheck_walk_ms %.3f\n", walk * 1000.0);
    std::printf("result soundcheck_scan_ms %.3f\n", scan * 1000.0);
    std::printf("result soundcheck_ratio %.4f\n", walk / scan);
    return 0;
}

} // namespace bench
