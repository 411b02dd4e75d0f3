// Finding the game's pictures and sounds when it is started from a folder that lacks them.
#pragma once

#include <string>

// Paths are UTF-8 text on every system, so a Windows user folder such as C:\Users\Zoë works.

// The full path of the running executable ("" when the system does not say).
std::string runningExecutable();

// The install's data folder for the executable at exePath: <prefix>/games/fumora looks in
// <prefix>/share/games/fumora; on Windows, the pictures and sounds sit beside fumora.exe.
std::string dataFolderBeside(const std::string& exePath);

// dataFolderBeside the running executable.
std::string installedDataFolder();

// The source tree the binary was built from, where a build-folder binary finds its data; ""
// in a binary built to be installed (app/sourcetree.cpp).
std::string sourceDataFolder();

// The build folder the developer's binary is written to; "" in a binary built to be installed.
std::string buildFolder();

// Whether exePath is the binary in the build folder buildDir, as opposed to an installed copy.
bool isBuildFolderBinary(const std::string& exePath, const std::string& buildDir);

// What makes a data folder found at run time unsafe to load from ("" when nothing does): it and
// each folder above it, up to /, must belong to root or to this user and be writable by no one
// else. A sticky bit does not help: in /tmp anyone may make the folders another user's path
// names before that user does. On Windows the folder is the executable's own, which is as safe
// as the program itself.
std::string distrustOf(const std::string& folder);

// The first of the two folders that holds an img/ folder, or "" when neither does. The
// installed one is skipped when distrustOf finds fault with it, and `skipped` then says why.
std::string chooseDataFolder(const std::string& installed, const std::string& source,
                             std::string& skipped);

// When the working directory has no img/ folder, changes into the installed data folder (where
// it is safe, and never for the build folder's binary) or the source tree, whichever has the
// pictures. A skipped installed folder is named in one line on stderr, and so is having no
// pictures anywhere, after which the game stays where it is.
void enterDataFolder();
