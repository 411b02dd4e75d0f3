// The command line: --version, --help, --vsync and --fps N are ours, up to a "--"; everything
// else goes on to GLUT.
#include "app/options.h"

#include "app/FramePacer.h"
#include "app/datadir.h"
#include "platform/display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Both bounds are inclusive. The --fps error messages and the help text spell out 30 and 1000 as
// literals, so they change together with these.
constexpr int MIN_FPS = 30;
constexpr int MAX_FPS = 1000;
// Exit statuses, which the help text lists. They stay at 0 or above because applyOptions uses -1
// for "go on with the game".
constexpr int STATUS_OK = 0;
constexpr int STATUS_FAILURE = 1;
constexpr int STATUS_USAGE = 2;
constexpr char FPS_OPTION[] = "--fps";

// Copies kept for vsyncAsked and framesPerSecondAsked, written by applyOptions only when the game
// is to be played.
bool vsyncOption = false;
int framesPerSecondOption = 0;

// GLUT's options that take a value; the value is GLUT's too, whatever it looks like.
bool takesGlutValue(const char* arg) {
    return std::strcmp(arg, "-display") == 0 || std::strcmp(arg, "-geometry") == 0;
}

// A whole decimal number in range, or -1.
int parseFps(const char* text) {
    // A null pointer must not reach strtol.
    if (text == nullptr || *text == '\0') {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // "60x" and "60.5" stop strtol before the end of the text, and a number too large for a long
    // sets errno. Leading blanks and a plus sign get through, since strtol takes them.
    if (errno != 0 || *end != '\0' || value < MIN_FPS || value > MAX_FPS) {
        return -1;
    }
    return static_cast<int>(value);
}

// Writes text to standard output. A write that fails (a full disk, a closed pipe) is said on
// stderr and fails the run, as the coreutils do: a script must not take half a help for one.
int printAll(const std::string& text) {
    // Cleared so that an errno left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    // The flush comes first and always runs: fputs may only have filled the buffer, and a full
    // disk then shows up here.
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) {
        return STATUS_OK;
    }
    // Saved before fprintf can change it.
    const int error = errno;
    std::fprintf(stderr, "fumora: write error%s%s\n", error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    return STATUS_FAILURE;
}

// Starts from fresh Options, so settings parsed before the wrong argument are dropped.
Options failure(const std::string& message) {
    Options options;
    options.action = Options::Action::Fail;
    options.error = "fumora: " + message + " (try fumora --help)";
    return options;
}
} // namespace

// Compacts argv in place: i reads, kept writes and never overtakes i, so no unread argument is
// overwritten. "fumora --vsync -geometry 800x600 --fps 60" ends as "fumora -geometry 800x600" with
// argc 3.
Options parseOptions(int& argc, char** argv) {
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Tested before the "--" options, so a value that looks like one of ours stays with GLUT.
        // Without a value after it, the option is kept as a plain argument below.
        if (takesGlutValue(arg) && i + 1 < argc) {
            argv[kept++] = argv[i++];
            argv[kept++] = argv[i];
            continue;
        }
        if (std::strncmp(arg, "--", 2) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        // The end of the game's options: all that follows is GLUT's, "--fps" and "--" included.
        if (arg[2] == '\0') {
            while (++i < argc) {
                argv[kept++] = argv[i];
            }
            break;
        }
        if (std::strcmp(arg, "--version") == 0) {
            // Returns at once with argv only partly compacted, which is enough as the run ends
            // here. The first deciding argument wins: a wrong option after --version goes
            // unnoticed, one before it fails.
            options.action = Options::Action::ShowVersion;
            return options;
        }
        if (std::strcmp(arg, "--help") == 0) {
            options.action = Options::Action::ShowHelp;
            return options;
        }
        if (std::strcmp(arg, "--vsync") == 0) {
            options.vsync = true;
            continue;
        }
        const size_t fpsLength = std::strlen(FPS_OPTION);
        // The character after the name must end it or be "=", so "--fpsx" falls through to the
        // unknown option.
        if (std::strncmp(arg, FPS_OPTION, fpsLength) == 0 &&
            (arg[fpsLength] == '\0' || arg[fpsLength] == '=')) {
            // "--fps=" gives an empty value, not null, and so fails in parseFps rather than as a
            // missing number.
            const char* value = arg[fpsLength] == '=' ? arg + fpsLength + 1 : nullptr;
            if (value == nullptr && i + 1 < argc) {
                // Takes the next argument whatever it is: "--fps --vsync" fails with '--vsync' as
                // the value.
                value = argv[++i];
            }
            if (value == nullptr) {
                return failure("--fps needs a number of frames a second, from 30 to 1000");
            }
            // A repeated --fps overwrites the earlier one, so the last valid number counts.
            options.framesPerSecond = parseFps(value);
            if (options.framesPerSecond < 0) {
                return failure("--fps needs a whole number from 30 to 1000, got '" +
                               std::string(value) + "'");
            }
            continue;
        }
        return failure("unknown option '" + std::string(arg) + "'");
    }
    // Keeps the null that ends argv at the new argc.
    argv[kept] = nullptr;
    argc = kept;
    return options;
}

std::string versionText() {
    return std::string("fumora ") + FUMORA_VERSION;
}

std::string helpText(const std::string& installedData, const std::string& sourceData) {
    // The leading std::string makes each + join text; two bare literals could not be added.
    return std::string("Usage: fumora [--vsync] [--fps N] [--] [GLUT options such as ") +
           windowSystemOptions() +
           "]\n"
           "       fumora --help | --version\n"
           "\n"
           "Fumora: steer a friendly cloud that drifts with the wind across a wrapping sky and\n"
           "blow chains of puffs at evil storm clouds. Clear three waves to win; the sixth\n"
           "touch loses.\n"
           "\n"
           "Keys:\n"
           "  Left, Right             turn the cloud\n"
           "  Space                   blow puffs\n"
           "  Space, Return, click    move on from the title pictures\n"
           "  P, Pause                pause and play on (also when the window is hidden)\n"
           "  M                       sound off and on\n"
           "  F11, Alt+Enter          fullscreen and back\n"
           "  Esc, Ctrl+Q, Alt+F4     quit\n"
           "\n"
           "Game controller: left stick or d-pad turn, A blows, Start pauses and moves on from\n"
           "the title pictures.\n"
           "\n"
           "Files: the pictures in img/ and the sounds in sounds/ of the working directory;\n"
           "when it has no img/ folder, of the installed data folder\n"
           "  " +
           installedData +
           (sourceData.empty() ? std::string() : "\nor else of the source tree\n  " + sourceData) +
           "\n"
           "\n"
           "Options:\n"
           "  --fps N      draw at most N frames a second (30 to 1000); uncapped without it\n"
           "  --vsync      draw at the display's rate: by the driver's vsync, else paced at\n"
           "               its refresh rate; still pictures are drawn when they change\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "  --           end of these options: all that follows goes to GLUT\n"
           "\n"
           "Exit status: 0 when the game ends, 1 when GLUT cannot start (no display) or this\n"
           "text cannot be written, 2 for a wrong option.\n";
}

int applyOptions(int& argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    switch (options.action) {
    case Options::Action::ShowVersion:
        return printAll(versionText() + "\n");
    case Options::Action::ShowHelp:
        return printAll(helpText(installedDataFolder(), sourceDataFolder()));
    case Options::Action::Fail:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return STATUS_USAGE;
    case Options::Action::Play:
        break;
    }
    // Set for every game, 0 included; with --vsync, main sets the rate again once it knows whether
    // the swap interval can be set.
    framePacer.setRate(options.framesPerSecond);
    vsyncOption = options.vsync;
    framesPerSecondOption = options.framesPerSecond;
    return -1;
}

bool vsyncAsked() {
    return vsyncOption;
}

int framesPerSecondAsked() {
    return framesPerSecondOption;
}
