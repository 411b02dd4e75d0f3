// The width and height a picture file declares in its header, read without decoding the picture.
#pragma once

// Reads the size from the header of a PNG, JPEG, GIF or BMP file, told apart by their first
// bytes. False when the file cannot be read, is none of these, or ends before the size.
bool readImageSize(const char* path, long& width, long& height);
