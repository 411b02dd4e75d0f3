// Reading a whole asset file into memory at once, so what is checked is what is decoded.
#pragma once

#include <cstddef>
#include <vector>

// The contents of the regular file at path (a link is followed) when it holds at most `largest`
// bytes. False, with bytes empty, for a missing or unreadable file, a larger one, and anything
// that is not a regular file: a FIFO or a device is never read, and never blocks the open.
bool readWholeFile(const char* path, std::size_t largest, std::vector<unsigned char>& bytes);
