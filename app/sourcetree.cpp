// Where a developer's build finds its data: the source tree and the build folder, compiled in
// only for the binary in the build folder (and for an install that asks for it). An installed
// game knows neither, so it names no folder of the machine it was built on.
#include "app/datadir.h"

std::string sourceDataFolder() {
#ifdef FUMORA_SOURCE_DATA_DIR
    return FUMORA_SOURCE_DATA_DIR;
#else
    return std::string();
#endif
}

std::string buildFolder() {
#ifdef FUMORA_BUILD_DIR
    return FUMORA_BUILD_DIR;
#else
    return std::string();
#endif
}
