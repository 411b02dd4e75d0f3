// Test support: JPEG and PNG files built byte by byte, and a temporary folder to put them in.
#include "support/CraftedFiles.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

namespace {
// Appends the low `count` bytes of value, highest first: 300 with count 2 gives 0x01, 0x2c. Higher
// bits are dropped, and count must not exceed 4, the width of value.
void putBigEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The length field counts its own two bytes but not the marker, so a 65-byte payload is announced
// as 67.
Bytes jpegSegment(unsigned char marker, const Bytes& payload) {
    Bytes segment = {0xff, marker};
    putBigEndian(segment, static_cast<std::uint32_t>(payload.size() + 2), 2);
    return segment + payload;
}

// PNG's chunk checksum (CRC-32 of the type and the data).
std::uint32_t crc32(const Bytes& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

// The length covers the data alone, while the checksum also covers the four type letters.
Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes chunk;
    putBigEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
    const Bytes typed = Bytes(type, type + 4) + data;
    chunk = chunk + typed;
    putBigEndian(chunk, crc32(typed), 4);
    return chunk;
}

// A new folder of this process's own under the system's temporary folder.
std::string makeTempFolder(const std::string& prefix) {
    std::random_device random;
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        // False means the name was already taken, so another number is drawn; other failures throw
        // and end the loop.
        if (std::filesystem::create_directory(folder)) {
            return folder.u8string();
        }
    }
}

struct TempFolder {
    std::string path;
    TempFolder() { path = makeTempFolder("fumora-crafted"); }
    ~TempFolder() {
        // With an error code, a failed removal cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// beforeFrame goes in raw right after the start marker, ahead of every table. Sides are written as
// 16 bits, height first.
Bytes craftedJpeg(unsigned width, unsigned height, int components, const Bytes& beforeFrame) {
    const Bytes tables = jpegSegment(0xdb, Bytes{0} + Bytes(64, 1));
    Bytes frame = {8};
    putBigEndian(frame, height, 2);
    putBigEndian(frame, width, 2);
    frame.push_back(static_cast<unsigned char>(components));
    Bytes scan = {static_cast<unsigned char>(components)};
    for (int i = 1; i <= components; ++i) {
        frame = frame + Bytes{static_cast<unsigned char>(i), 0x11, 0};
        scan = scan + Bytes{static_cast<unsigned char>(i), 0};
    }
    scan = scan + Bytes{0, 0x3f, 0};
    // One code per table, the one-bit code 0: a DC difference of 0, then the end of the block.
    const Bytes oneCode = Bytes{1} + Bytes(15, 0) + Bytes{0};
    const Bytes huffman = jpegSegment(0xc4, Bytes{0x00} + oneCode + Bytes{0x10} + oneCode);
    // Each block takes two zero bits, so the 64 zero bytes hold 256 blocks: ample for 16 by 16 in
    // three components (12 blocks), however large the sides declared elsewhere.
    return Bytes{0xff, 0xd8} + beforeFrame + tables + jpegSegment(0xc0, frame) + huffman +
           jpegSegment(0xda, scan) + Bytes(64, 0) + Bytes{0xff, 0xd9};
}

Bytes craftedPng(unsigned width, unsigned height, int colourType, int bitDepth, bool transparency,
                 const Bytes& beforeImage) {
    Bytes header;
    putBigEndian(header, width, 4);
    putBigEndian(header, height, 4);
    header = header + Bytes{static_cast<unsigned char>(bitDepth),
                            static_cast<unsigned char>(colourType), 0, 0, 0};
    Bytes png = Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} + pngChunk("IHDR", header);
    if (colourType == 3) {
        png = png + pngChunk("PLTE", Bytes{0, 0, 0, 255, 255, 255});
    }
    if (transparency) {
        // One alpha byte for palette entry 0, one 16-bit sample for grey, three for the rest.
        png =
            png + pngChunk("tRNS", colourType == 3 ? Bytes{0} : Bytes(colourType == 0 ? 2 : 6, 0));
    }
    // A zlib stream of one empty stored block: enough for the header reader, which stops here.
    return png + beforeImage +
           pngChunk("IDAT", Bytes{0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0, 0, 0, 1}) +
           pngChunk("IEND", {});
}

Bytes craftedPngChunk(const char* type, const Bytes& data) {
    return pngChunk(type, data);
}

// Works on a copy and throws if `at` is past the end. A PNG chunk's checksum is not recomputed.
Bytes withByte(Bytes bytes, size_t at, unsigned char value) {
    bytes.at(at) = value;
    return bytes;
}

std::string writeTempFile(const Bytes& bytes) {
    // Created on the first call and deleted with its files at exit, so returned paths last until
    // then.
    static const TempFolder folder;
    static int serial = 0;
    const std::string path = folder.path + "/file-" + std::to_string(serial++);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}
