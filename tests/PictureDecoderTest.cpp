// The picture decoder of each build against the other: DevIL (Linux) and libpng with
// libjpeg-turbo (Windows) give the same bytes for every picture of the game and for fixtures of
// each layout the formats have (palette with and without transparency, greys of 1 and 8 bits,
// grey and colour with a transparent colour, 16-bit colour, a recorded gamma, interlacing,
// baseline, progressive and grey JPEGs, rows stored bottom-up or top-down), and take the same
// decision on the damaged and hostile ones of tests/fixtures/img/corpus, where they once did not
// (JPEGs of two or four components, junk between segments, a hundred scans and more; PNGs with
// texts, cut short, or with a chunk running past the end). The game hands a decoder only what
// its header check has passed, and so does this test.
//
// Both decoders are built on Linux, where each picture's two decodes are compared byte for
// byte. tests/fixtures/img/decoded.txt records what DevIL gives (size, layout and a digest of
// the pixels), and every build's own decoder must give exactly that, so the Windows build,
// which has no DevIL, is held to DevIL's bytes as well.
#include "render/picturedecoder.h"
#include "render/picturecodec.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<unsigned char> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 64-bit FNV-1a over the pixels: enough to tell any two decodes apart that differ.
std::uint64_t digest(const DecodedPicture& picture) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < picture.pixelBytes; ++i) {
        hash = (hash ^ picture.pixels.get()[i]) * 0x100000001b3u;
    }
    return hash;
}

// One line of decoded.txt: path width height format type digest, or "path refused".
std::string record(const std::string& name, bool decoded, const DecodedPicture& picture) {
    if (!decoded) {
        return name + " refused";
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s %u %u 0x%04x 0x%04x %016llx", name.c_str(), picture.width,
                  picture.height, picture.format, picture.type,
                  static_cast<unsigned long long>(digest(picture)));
    return line;
}

// Every PNG and JPEG of the game and of the picture fixtures, by path from the source tree.
std::vector<std::string> pictures() {
    std::vector<std::string> names;
    for (const char* folder :
         {"img", "tests/fixtures/img", "tests/fixtures/img/codec", "tests/fixtures/img/corpus"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(FUMORA_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".png" || extension == ".jpg") {
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> recorded() {
    std::ifstream in(fs::path(FUMORA_SOURCE_DIR) / "tests/fixtures/img/decoded.txt");
    std::map<std::string, std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines[line.substr(0, line.find(' '))] = line;
        }
    }
    return lines;
}

TEST(PictureDecoderTest, BothDecodersGiveDevilsBytesForEveryPicture) {
    const std::map<std::string, std::string> expected = recorded();
    const std::vector<std::string> names = pictures();
    ASSERT_GE(names.size(), 11u + 16u);
    std::string listing;
    for (const std::string& name : names) {
        const std::vector<unsigned char> bytes = fileBytes(fs::path(FUMORA_SOURCE_DIR) / name);
        ASSERT_FALSE(bytes.empty()) << name;
        PictureLayout layout;
        const bool readable = readPictureLayout(bytes.data(), bytes.size(), layout);
        DecodedPicture ours;
        const bool decoded =
            readable && decodePicture(bytes.data(), bytes.size(), layout.format, ours);
        DecodedPicture libraries;
        const bool librariesDecoded =
            readable && decodePictureWithLibraries(bytes.data(), bytes.size(), libraries);
        const std::string line = record(name, decoded, ours);
        listing += line + "\n";
        EXPECT_EQ(line, record(name, librariesDecoded, libraries)) << "the two decoders differ";
        if (decoded && librariesDecoded) {
            EXPECT_TRUE(ours.pixelBytes == libraries.pixelBytes &&
                        std::equal(ours.pixels.get(), ours.pixels.get() + ours.pixelBytes,
                                   libraries.pixels.get()))
                << name;
            // What the header reader promised is what came out.
            EXPECT_EQ(ours.pixelBytes, decodedBytes(layout)) << name;
        }
        const auto found = expected.find(name);
        EXPECT_TRUE(found != expected.end() && found->second == line)
            << "not as recorded in decoded.txt: " << line;
    }
    if (HasFailure()) {
        std::printf("What this build decodes:\n%s", listing.c_str());
    }
}

// Orientation: the first row decoded is the picture's top, whatever order the file keeps its
// rows in; the fixtures are red on top and blue below, or red left and green right.
TEST(PictureDecoderTest, FirstRowIsTheTop) {
    const struct {
        const char* name;
        int topRed, topBlue; // of the first pixel, roughly
    } cases[] = {
        {"tests/fixtures/img/updown.png", 255, 0},
        {"tests/fixtures/img/updown-palette.png", 255, 0},
        {"tests/fixtures/img/updown.jpg", 255, 0},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = fileBytes(fs::path(FUMORA_SOURCE_DIR) / c.name);
        DecodedPicture picture;
        ASSERT_TRUE(decodePictureWithLibraries(bytes.data(), bytes.size(), picture)) << c.name;
        ASSERT_EQ(picture.type, static_cast<unsigned>(GL_UNSIGNED_BYTE)) << c.name;
        const int channels = picture.format == GL_RGBA ? 4 : 3;
        const std::size_t last = (std::size_t{picture.height} - 1) * picture.width * channels;
        EXPECT_NEAR(picture.pixels.get()[0], c.topRed, 40) << c.name << " top";
        EXPECT_NEAR(picture.pixels.get()[2], c.topBlue, 40) << c.name << " top";
        EXPECT_NEAR(picture.pixels.get()[last], 255 - c.topRed, 40) << c.name << " bottom";
        EXPECT_NEAR(picture.pixels.get()[last + 2], 255 - c.topBlue, 40) << c.name << " bottom";
    }
}
} // namespace
