// Where the running game and its installed data live, and whether a folder is safe to load from.
#pragma once

#include <string>

// Paths are UTF-8 text on every system, so a Windows user folder such as C:\Users\Zoë works.

// The full path of the running executable ("" when the system does not say).
std::string runningExecutable();

// The install's data folder for the executable at exePath: <prefix>/games/fumora looks in
// <prefix>/share/games/fumora; on Windows, the pictures and sounds sit beside fumora.exe.
std::string dataFolderBeside(const std::string& exePath);

// What makes a data folder found at run time unsafe to load from ("" when nothing does): it and
// each folder above it, up to /, must belong to root or to this user and be writable by no one
// else. A sticky bit does not help: in /tmp anyone may make the folders another user's path
// names before that user does. On Windows the folder is the executable's own, which is as safe
// as the program itself.
std::string distrustOf(const std::string& folder);
