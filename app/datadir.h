// Finding the game's pictures and sounds when it is started from a folder that lacks them.
#pragma once

#include <string>

// The install's data folder for the executable at exePath: <prefix>/games/fumora looks in
// <prefix>/share/games/fumora.
std::string dataFolderBeside(const std::string& exePath);

// dataFolderBeside the running executable (/proc/self/exe).
std::string installedDataFolder();

// The source tree the binary was built from, where a build-folder binary finds its data.
std::string sourceDataFolder();

// The first of the two folders that holds an img/ folder, or "" when neither does.
std::string chooseDataFolder(const std::string& installed, const std::string& source);

// When the working directory has no img/ folder, changes into the installed data folder or the
// source tree, whichever has the pictures; when neither has, says so once on stderr and stays.
void enterDataFolder();
