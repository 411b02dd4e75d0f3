// Test support: a folder, a FIFO and a link to /dev/zero in a private temporary folder.
#include "support/SpecialFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct MadeFiles {
    std::string root;
    SpecialFiles files;

    MadeFiles() {
        char pattern[] = "/tmp/fumora-special-XXXXXX";
        root = mkdtemp(pattern);
        files.folder = root + "/folder";
        files.fifo = root + "/fifo";
        files.linkToZero = root + "/zero";
        mkdir(files.folder.c_str(), 0755);
        mkfifo(files.fifo.c_str(), 0644);
        // The tests that use a file it could not make fail on that file; this says why.
        if (symlink("/dev/zero", files.linkToZero.c_str()) != 0) {
            std::perror(files.linkToZero.c_str());
        }
    }
    ~MadeFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};
} // namespace

const SpecialFiles& specialFiles() {
    static const MadeFiles made;
    return made.files;
}
