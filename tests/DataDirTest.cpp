// Where the game looks for its data: next to an installed executable, else the source tree.
#include "app/datadir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(DataDirTest, InstalledDataIsBesideTheGamesFolder) {
    EXPECT_EQ(dataFolderBeside("/usr/games/fumora"), "/usr/share/games/fumora");
    EXPECT_EQ(dataFolderBeside("/opt/x/games/fumora"), "/opt/x/share/games/fumora");
    EXPECT_EQ(dataFolderBeside("/home/a/src/build/fumora"), "/home/a/src/share/games/fumora");
}

class ChooseDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/fumora-datadir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "installed");
        fs::create_directories(root / "source");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string installed() const { return (root / "installed").string(); }
    std::string source() const { return (root / "source").string(); }

    fs::path root;
};

TEST_F(ChooseDataFolder, PrefersTheInstallWhenBothHavePictures) {
    fs::create_directory(installed() + "/img");
    fs::create_directory(source() + "/img");
    EXPECT_EQ(chooseDataFolder(installed(), source()), installed());
}

TEST_F(ChooseDataFolder, FallsBackToTheSourceTree) {
    fs::create_directory(source() + "/img");
    EXPECT_EQ(chooseDataFolder(installed(), source()), source());
    // An unreadable /proc/self/exe leaves no installed folder to try.
    EXPECT_EQ(chooseDataFolder("", source()), source());
}

TEST_F(ChooseDataFolder, AFileNamedImgIsNoPictureFolder) {
    std::ofstream(installed() + "/img") << "not a folder";
    EXPECT_EQ(chooseDataFolder(installed(), source()), "");
    EXPECT_EQ(chooseDataFolder(installed(), root.string() + "/missing"), "");
}

} // namespace
