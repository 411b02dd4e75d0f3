// The refresh rate of a mode from its timings, the same on every window system.
#include "platform/refreshrate.h"

#include <cmath>

int refreshRateOf(unsigned long pixelClock, unsigned int totalWidth, unsigned int totalHeight,
                  bool interlaced, bool doubleScan) {
    if (pixelClock == 0 || totalWidth == 0 || totalHeight == 0) {
        return 0;
    }
    double rate = static_cast<double>(pixelClock) /
                  (static_cast<double>(totalWidth) * static_cast<double>(totalHeight));
    if (interlaced) {
        rate *= 2.0;
    }
    if (doubleScan) {
        rate /= 2.0;
    }
    return static_cast<int>(std::lround(rate));
}
