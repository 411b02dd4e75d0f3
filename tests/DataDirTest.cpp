// Where the game looks for its data: next to an installed executable where that is safe, else
// the source tree; the build folder's binary only the source tree.
#include "app/datadir.h"
#include "platform/filebytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(DataDirTest, InstalledDataIsBesideTheGamesFolder) {
    EXPECT_EQ(dataFolderBeside("/usr/games/fumora"), "/usr/share/games/fumora");
    EXPECT_EQ(dataFolderBeside("/opt/x/games/fumora"), "/opt/x/share/games/fumora");
    EXPECT_EQ(dataFolderBeside("/home/a/src/build/fumora"), "/home/a/src/share/games/fumora");
}

TEST(DataDirTest, OnlyTheBinaryInTheBuildFolderIsTheBuildFoldersBinary) {
    EXPECT_TRUE(isBuildFolderBinary("/home/a/build/fumora", "/home/a/build"));
    EXPECT_TRUE(isBuildFolderBinary("/home/a/build/../build/fumora", "/home/a/build/"));
    EXPECT_FALSE(isBuildFolderBinary("/usr/games/fumora", "/home/a/build"));
    EXPECT_FALSE(isBuildFolderBinary("/home/a/build/games/fumora", "/home/a/build"));
    EXPECT_FALSE(isBuildFolderBinary("/home/a/build/fumora", ""));
}

// Folders made in a private folder under the test's working directory (the build tree), which
// is trusted as a whole; /tmp is not, being writable by everyone.
class DataFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string fault = distrustOf(fs::current_path().string());
        if (!fault.empty()) {
            GTEST_SKIP() << "the working directory is not trusted: " << fault;
        }
        const std::string pattern = (fs::current_path() / "datadir-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root = name.data();
        fs::create_directories(root / "installed");
        fs::create_directories(root / "source");
    }
    void TearDown() override {
        if (!root.empty()) {
            fs::remove_all(root);
        }
    }

    std::string installed() const { return (root / "installed").string(); }
    std::string source() const { return (root / "source").string(); }

    // A folder anyone may write to, sticky like /tmp, with an installed layout planted inside.
    std::string plantedInSticky() const {
        const fs::path sticky = root / "sticky";
        fs::create_directory(sticky);
        fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
        const fs::path planted = sticky / "share/games/fumora";
        fs::create_directories(planted / "img");
        return planted.string();
    }

    fs::path root;
};

TEST_F(DataFolders, PrefersTheInstallWhenBothHavePictures) {
    fs::create_directory(installed() + "/img");
    fs::create_directory(source() + "/img");
    std::string skipped = "?";
    EXPECT_EQ(chooseDataFolder(installed(), source(), skipped), installed());
    EXPECT_EQ(skipped, "");
}

TEST_F(DataFolders, FallsBackToTheSourceTree) {
    fs::create_directory(source() + "/img");
    std::string skipped;
    EXPECT_EQ(chooseDataFolder(installed(), source(), skipped), source());
    // An unreadable /proc/self/exe, or the build folder's binary, leaves no installed folder.
    EXPECT_EQ(chooseDataFolder("", source(), skipped), source());
    EXPECT_EQ(skipped, "");
}

TEST_F(DataFolders, AFileNamedImgIsNoPictureFolder) {
    std::ofstream(installed() + "/img") << "not a folder";
    std::string skipped;
    EXPECT_EQ(chooseDataFolder(installed(), source(), skipped), "");
    EXPECT_EQ(chooseDataFolder(installed(), root.string() + "/missing", skipped), "");
}

// Another user could have made the planted folder before this one ever ran the game.
TEST_F(DataFolders, AnInstallUnderAFolderAnyoneMayWriteToIsSkipped) {
    const std::string planted = plantedInSticky();
    fs::create_directory(source() + "/img");
    std::string skipped;
    EXPECT_EQ(chooseDataFolder(planted, source(), skipped), source());
    EXPECT_EQ(skipped, "not using the data folder " + planted + ": " + (root / "sticky").string() +
                           " is writable by other users");
    EXPECT_EQ(chooseDataFolder(planted, "", skipped), "");
}

TEST_F(DataFolders, TrustNeedsEveryFolderUpToTheRootOwnedHereAndWritableByNoOneElse) {
    const std::string planted = plantedInSticky();
    const fs::path link = root / "link";
    fs::create_directory_symlink(planted, link);
    const fs::path groupWritable = root / "group";
    fs::create_directories(groupWritable / "data");
    fs::permissions(groupWritable, fs::perms::group_write, fs::perm_options::add);
    const std::string sticky = (root / "sticky").string();
    const struct {
        const char* label;
        std::string folder;
        std::string fault;
    } cases[] = {
        {"the root", "/", ""},
        {"the build tree", installed(), ""},
        {"under a sticky folder anyone may write to", planted,
         sticky + " is writable by other users"},
        {"a link from here into it", link.string(), sticky + " is writable by other users"},
        {"under a folder its group may write to", (groupWritable / "data").string(),
         groupWritable.string() + " is writable by other users"},
        {"missing", (root / "missing").string(), (root / "missing").string() + " cannot be found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(distrustOf(c.folder), c.fault) << c.label;
    }
    // Only root can give a folder away to test the owner.
    if (geteuid() == 0) {
        const fs::path foreign = root / "foreign";
        fs::create_directories(foreign / "data");
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_EQ(distrustOf((foreign / "data").string()),
                  foreign.string() + " belongs to another user");
    }
}

// The rule goes on into img/ and sounds/, wherever they lead.
TEST_F(DataFolders, ThePictureAndSoundFoldersAreJudgedWhereTheyLead) {
    const fs::path sticky = root / "sticky";
    fs::create_directory(sticky);
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(sticky / "img");
    const fs::path open = root / "open";
    fs::create_directories(open / "img");
    fs::permissions(open / "img", fs::perms::others_write, fs::perm_options::add);
    const struct {
        const char* label;
        const char* name;  // the data folder under root
        const char* setUp; // what its img/ or sounds/ is
        std::string fault;
    } cases[] = {
        {"both folders kept here", "plain", "", ""},
        {"img writable by others", "open", "",
         (open / "img").string() + " is writable by other users"},
        {"img a link into a folder anyone may write to", "linked", "img->sticky",
         sticky.string() + " is writable by other users"},
        {"sounds writable by its group", "grouped", "sounds+g",
         (root / "grouped/sounds").string() + " is writable by other users"},
        {"img a link to nowhere", "dangling", "img->missing",
         (root / "dangling/img").string() + " cannot be found"},
    };
    for (const auto& c : cases) {
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        const std::string setUp = c.setUp;
        if (setUp == "img->sticky") {
            fs::create_directory_symlink(sticky / "img", folder / "img");
        } else if (setUp == "img->missing") {
            fs::create_directory_symlink(root / "missing", folder / "img");
        } else {
            fs::create_directories(folder / "img");
            fs::create_directories(folder / "sounds");
        }
        if (setUp == "sounds+g") {
            fs::permissions(folder / "sounds", fs::perms::group_write, fs::perm_options::add);
        }
        EXPECT_EQ(distrustOf(folder.string()), c.fault) << c.label;
    }
    if (geteuid() == 0) {
        const fs::path foreign = root / "foreign-img";
        fs::create_directories(foreign);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        const fs::path folder = root / "with-foreign-img";
        fs::create_directories(folder);
        fs::create_directory_symlink(foreign, folder / "img");
        EXPECT_EQ(distrustOf(folder.string()), foreign.string() + " belongs to another user");
    }
}

// Once the game is in an installed folder, each file it reads is judged as opened too.
TEST_F(DataFolders, InAnInstalledFolderOnlyFilesNoOneElseMayWriteAreRead) {
    const fs::path mine = root / "mine.png";
    const fs::path open = root / "open.png";
    const fs::path grouped = root / "grouped.png";
    const fs::path linked = root / "linked.png";
    for (const fs::path& file : {mine, open, grouped}) {
        std::ofstream(file) << "picture";
    }
    fs::permissions(open, fs::perms::others_write, fs::perm_options::add);
    fs::permissions(grouped, fs::perms::group_write, fs::perm_options::add);
    fs::create_symlink(open, linked);
    const auto reads = [](const fs::path& file) {
        std::vector<unsigned char> bytes;
        return readWholeFile(file.c_str(), 100, bytes);
    };
    ASSERT_TRUE(reads(open));
    // The rule holds for the rest of the process, so it is tried in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            readOnlyTrustedFiles();
            std::exit(reads(mine) && !reads(open) && !reads(grouped) && !reads(linked) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A link swapped between the trusted install and a planted folder while the game looks: what is
// chosen is always the folder that was judged, never the other one.
TEST_F(DataFolders, ALinkSwappedWhileChoosingNeverLeadsIntoThePlantedFolder) {
    fs::create_directories(installed() + "/img");
    const std::string planted = plantedInSticky();
    const fs::path link = root / "link";
    const fs::path next = root / "link.next";
    fs::create_directory_symlink(installed(), link);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (bool toPlanted = true; !done; toPlanted = !toPlanted) {
            std::error_code error;
            fs::remove(next, error);
            fs::create_directory_symlink(toPlanted ? planted : installed(), next, error);
            fs::rename(next, link, error);
        }
    });
    const std::string trusted = fs::canonical(installed()).string();
    int wrong = 0;
    int chosenTrusted = 0;
    for (int i = 0; i < 20000 && chosenTrusted < 200; ++i) {
        std::string skipped;
        const std::string chosen = chooseDataFolder(link.string(), "", skipped);
        wrong += !chosen.empty() && chosen != trusted ? 1 : 0;
        chosenTrusted += chosen == trusted ? 1 : 0;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(wrong, 0) << "times the planted folder was chosen";
    EXPECT_GT(chosenTrusted, 0);
}

} // namespace
