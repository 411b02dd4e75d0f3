// Whole-file reads: a regular file within the limit comes back whole, anything else not at all.
#include "platform/filebytes.h"
#include "support/CraftedFiles.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileBytesTest, ARegularFileWithinTheLimitIsReadWhole) {
    const Bytes content = Bytes{1, 2, 3} + Bytes(1000, 7);
    const std::string path = writeTempFile(content);
    Bytes bytes;
    ASSERT_TRUE(readWholeFile(path.c_str(), content.size(), bytes));
    EXPECT_EQ(bytes, content);
    // A link is followed, where the system lets a program make one (Windows' C++ library does
    // not).
    const std::string link = path + ".link";
    std::error_code linkError;
    std::filesystem::create_symlink(std::filesystem::u8path(path), std::filesystem::u8path(link),
                                    linkError);
    if (linkError != std::errc::function_not_supported) {
        ASSERT_FALSE(linkError) << linkError.message();
        ASSERT_TRUE(readWholeFile(link.c_str(), content.size(), bytes));
        EXPECT_EQ(bytes, content);
    }
    // A name beyond ASCII, in UTF-8, as the data folder's paths are.
    const std::string accented = path + "-Zo\u00eb";
    std::filesystem::copy_file(std::filesystem::u8path(path), std::filesystem::u8path(accented));
    ASSERT_TRUE(readWholeFile(accented.c_str(), content.size(), bytes));
    EXPECT_EQ(bytes, content);
    ASSERT_TRUE(readWholeFile(writeTempFile({}).c_str(), 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

// None of these is read: the FIFO would block the open, the link to /dev/zero never ends.
TEST(FileBytesTest, NothingComesBackFromWhatIsNotAFileWithinTheLimit) {
    const SpecialFiles& special = specialFiles();
    const std::string oneTooMany = writeTempFile(Bytes(1001, 7));
    const struct {
        const char* label;
        std::string path;
    } cases[] = {
        {"missing", "/no/such/file"},
        {"one byte over the limit", oneTooMany},
        {"folder", special.folder},
        {"fifo", special.fifo},
        {"link to /dev/zero", special.linkToZero},
    };
    for (const auto& c : cases) {
        Bytes bytes = {9};
        EXPECT_FALSE(readWholeFile(c.path.c_str(), 1000, bytes)) << c.label;
        EXPECT_TRUE(bytes.empty()) << c.label;
    }
}

} // namespace
