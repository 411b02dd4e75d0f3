// Finding the game's pictures and sounds when it is started from a folder that lacks them.
#pragma once

#include "platform/datafolder.h"

#include <string>

// dataFolderBeside the running executable.
std::string installedDataFolder();

// The source tree the binary was built from, where a build-folder binary finds its data; ""
// in a binary built to be installed (app/sourcetree.cpp).
std::string sourceDataFolder();

// The build folder the developer's binary is written to; "" in a binary built to be installed.
std::string buildFolder();

// Whether exePath is the binary in the build folder buildDir, as opposed to an installed copy.
bool isBuildFolderBinary(const std::string& exePath, const std::string& buildDir);

// The first of the two folders that holds an img/ folder, or "" when neither does. The
// installed one is skipped when distrustOf finds fault with it, and `skipped` then says why.
std::string chooseDataFolder(const std::string& installed, const std::string& source,
                             std::string& skipped);

// When the working directory has no img/ folder, changes into the installed data folder (where
// it is safe, and never for the build folder's binary) or the source tree, whichever has the
// pictures. A skipped installed folder is named in one line on stderr, and so is having no
// pictures anywhere, after which the game stays where it is.
void enterDataFolder();
