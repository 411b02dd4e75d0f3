// Reading a whole asset file into memory at once, so what is checked is what is decoded.
#pragma once

#include <cstddef>
#include <vector>

// The contents of the regular file at path (a link is followed) when it holds at most `largest`
// bytes. False, with bytes empty, for a missing or unreadable file, a larger one, and anything
// that is not a regular file: a FIFO or a device is never read, and never blocks the open.
bool readWholeFile(const char* path, std::size_t largest, std::vector<unsigned char>& bytes);

// From now on, readWholeFile reads only files that belong to root or to this user and that no
// one else may write to, judged as opened: the rule of the installed data folder, which the
// game sets when it enters one. On Windows, where that folder is the executable's own, nothing
// changes.
void readOnlyTrustedFiles();
