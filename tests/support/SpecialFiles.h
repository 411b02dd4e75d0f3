// Test support: paths that exist but are not regular files, for the loaders to refuse.
#pragma once

#include <string>

// A folder, a FIFO with no writer, and a link to /dev/zero, made once per test binary in a
// temporary folder of its own and removed at exit. The texts live for the whole run.
struct SpecialFiles {
    std::string folder;
    std::string fifo;
    std::string linkToZero;
};

const SpecialFiles& specialFiles();
