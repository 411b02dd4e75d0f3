// The game's own command-line options, read before GLUT starts so they need no display.
#pragma once

#include <string>

// What the command line asks for; everything that is not ours is left for GLUT.
struct Options {
    enum class Action { Play, ShowVersion, ShowHelp, Fail };
    Action action = Action::Play;
    // Frames per second for the opt-in cap; 0 runs uncapped.
    int framesPerSecond = 0;
    // Swap interval 1 (the display's rate) where the driver lets it be set.
    bool vsync = false;
    // For Fail: the one line to print on stderr.
    std::string error;
};

// Reads and removes the game's options from argv (argc shrinks to match), leaving GLUT's own
// options and any other argument in place, in their order. A "--" ends the game's options and
// is removed; whatever follows it is left for GLUT as it is.
Options parseOptions(int& argc, char** argv);

// The line --version prints, without its line end.
std::string versionText();

// The text --help prints: what the game is, the keys, where it finds its files, the options.
// sourceData is "" for a binary without the source-tree fallback, and the help then has no word
// of it.
std::string helpText(const std::string& installedData, const std::string& sourceData);

// Handles the options: prints the version, the help or the error and gives the exit status to
// end with, or starts the frame cap and gives -1 to go on with the game.
int applyOptions(int& argc, char** argv);

// Whether the command line that applyOptions read asked for --vsync.
bool vsyncAsked();
// The N of --fps N from that command line; 0 without it.
int framesPerSecondAsked();
