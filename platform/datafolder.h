// Where the running game and its installed data live, and whether a folder is safe to load from.
#pragma once

#include <string>

// Paths are UTF-8 text on every system, so a Windows user folder such as C:\Users\Zoë works.

// The full path of the running executable ("" when the system does not say).
std::string runningExecutable();

// The install's data folder for the executable at exePath: <prefix>/games/fumora looks in
// <prefix>/share/games/fumora; on Windows, the pictures and sounds sit beside fumora.exe.
std::string dataFolderBeside(const std::string& exePath);

// An installed data folder, opened once and judged as it was opened.
struct OpenedFolder {
    std::string path;    // where it really is, every link resolved
    std::string fault;   // what makes it unsafe to load from; "" when nothing does
    int descriptor = -1; // the open folder on POSIX systems, to enter; -1 when there is none
};

// Resolves `folder` once and opens it folder by folder from the root down, following no link
// on the way, so a link swapped meanwhile makes the open fail rather than lead elsewhere. Each
// folder opened, and its img/ and sounds/ with every folder above where they lead, must belong
// to root or to this user and be writable by no one else. A sticky bit does not help: in /tmp
// anyone may make the folders another user's path names before that user does. On Windows the
// folder is the executable's own, which is as safe as the program itself.
OpenedFolder openDataFolder(const std::string& folder);

// Makes the opened folder the working directory, by its descriptor where it has one, so the
// folder entered is the one judged; closes it. False where that fails.
bool enterOpenedFolder(OpenedFolder& folder);

// Closes the opened folder without entering it.
void closeOpenedFolder(OpenedFolder& folder);

// openDataFolder's fault with `folder` ("" when it is safe to load from).
std::string distrustOf(const std::string& folder);
