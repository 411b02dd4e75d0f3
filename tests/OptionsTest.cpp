// The command line: our options are taken out, GLUT's and any other argument stay in order.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row of the table below becomes one run of the parameterised test. The run builds an argc
// and argv as main would receive them, lets parseOptions edit both in place, then compares the
// returned Options and the arguments still in argv with the row. A row's action decides how much
// of it is checked: Fail rows stop after the error text, help and version rows after the empty
// error, and only Play rows reach the cap, vsync and leftover arguments.
struct OptionsCase {
    const char* what;
    std::vector<std::string> args; // after the program name
    Options::Action action;
    // 0 stands for no cap; compared for Play rows only.
    int framesPerSecond;
    std::vector<std::string> leftForGlut; // after the program name; for Play only
    // Last and defaulted, so a row that expects no vsync can end at leftForGlut.
    bool vsync = false;
};

using Action = Options::Action;

// The cap's limits are tested from both sides: 30 and 1000 are accepted, 29 and 1001 fail. The
// word after -display is that option's value, so --odd or -- in that place must be neither refused
// nor taken out.
const OptionsCase OPTIONS_CASES[] = {
    {"no arguments plays uncapped", {}, Action::Play, 0, {}},
    {"GLUT's options and other words pass untouched",
     {"-display", ":3", "-geometry", "640x480", "extra"},
     Action::Play,
     0,
     {"-display", ":3", "-geometry", "640x480", "extra"}},
    {"--fps and its value are taken out",
     {"-iconic", "--fps", "60", "-sync"},
     Action::Play,
     60,
     {"-iconic", "-sync"}},
    {"--fps=N", {"--fps=1000"}, Action::Play, 1000, {}},
    {"the lowest cap", {"--fps", "30"}, Action::Play, 30, {}},
    {"a display name that looks like an option is GLUT's",
     {"-display", "--odd"},
     Action::Play,
     0,
     {"-display", "--odd"}},
    {"--version", {"--version"}, Action::ShowVersion, 0, {}},
    {"--help wins over what follows", {"--help", "--bogus"}, Action::ShowHelp, 0, {}},
    {"an unknown option", {"-display", ":0", "--bogus"}, Action::Fail, 0, {}},
    {"a single dash word is not ours", {"-bogus"}, Action::Play, 0, {"-bogus"}},
    {"--fps without a value", {"--fps"}, Action::Fail, 0, {}},
    {"--fps below the range", {"--fps", "29"}, Action::Fail, 0, {}},
    {"--fps above the range", {"--fps", "1001"}, Action::Fail, 0, {}},
    {"--fps with trailing text", {"--fps", "60fps"}, Action::Fail, 0, {}},
    {"--fps empty", {"--fps="}, Action::Fail, 0, {}},
    {"--fps far out of the int range", {"--fps", "99999999999999999999"}, Action::Fail, 0, {}},
    {"--fps negative", {"--fps", "-60"}, Action::Fail, 0, {}},
    {"--fpsx is not --fps", {"--fpsx"}, Action::Fail, 0, {}},
    {"-- ends ours: what follows is GLUT's, options of ours and another -- included",
     {"--fps", "60", "--", "--fps", "30", "-display", ":3", "--help", "--"},
     Action::Play,
     60,
     {"--fps", "30", "-display", ":3", "--help", "--"}},
    {"-- alone is taken out", {"--"}, Action::Play, 0, {}},
    {"a display named -- is GLUT's",
     {"-display", "--", "-iconic"},
     Action::Play,
     0,
     {"-display", "--", "-iconic"}},
    {"a wrong option before -- still fails", {"--bogus", "--"}, Action::Fail, 0, {}},
    {"the menu entry's --vsync --fps 240",
     {"--vsync", "--fps", "240", "-sync"},
     Action::Play,
     240,
     {"-sync"},
     true},
    {"--vsync after a GLUT option's value",
     {"-geometry", "640x480", "--vsync"},
     Action::Play,
     0,
     {"-geometry", "640x480"},
     true},
    {"--vsync takes no value", {"--vsync=on"}, Action::Fail, 0, {}},
    {"--vsync before -- is ours, after it GLUT's",
     {"--vsync", "--", "--vsync"},
     Action::Play,
     0,
     {"--vsync"},
     true},
};

// The help names the source tree only when the binary has one to fall back to.
TEST(HelpTextTest, NamesTheSourceTreeOnlyWhenThereIsOne) {
    const std::string withTree = helpText("/usr/share/games/fumora", "/home/dev/fumora");
    EXPECT_NE(withTree.find("/usr/share/games/fumora\nor else of the source tree\n  "
                            "/home/dev/fumora\n"),
              std::string::npos)
        << withTree;
    const std::string installed = helpText("/usr/share/games/fumora", "");
    EXPECT_EQ(installed.find("source tree"), std::string::npos) << installed;
    // The blank line and Options: must follow the path directly, so leaving out the source tree
    // leaves no stray text between them.
    EXPECT_NE(installed.find("  /usr/share/games/fumora\n\nOptions:"), std::string::npos)
        << installed;
}

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, TakesOurOptionsAndLeavesTheRest) {
    const OptionsCase& c = GetParam();
    std::vector<std::string> storage = {"fumora"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of storage, so storage must not grow or be changed from
    // here on.
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Counted from storage, since argv already holds one entry more, the closing null.
    int argc = static_cast<int>(storage.size());

    const Options options = parseOptions(argc, argv.data());
    EXPECT_EQ(options.action, c.action) << c.what;
    if (c.action == Action::Fail) {
        // rfind with position 0 matches only at the very start, so this checks the prefix; the
        // next check keeps the message to one line.
        EXPECT_EQ(options.error.rfind("fumora: ", 0), 0u) << options.error;
        EXPECT_EQ(options.error.find('\n'), std::string::npos) << options.error;
        return;
    }
    EXPECT_TRUE(options.error.empty()) << c.what;
    if (c.action != Action::Play) {
        return;
    }
    EXPECT_EQ(options.framesPerSecond, c.framesPerSecond) << c.what;
    EXPECT_EQ(options.vsync, c.vsync) << c.what;
    // Relies on parseOptions having lowered argc: for -iconic --fps 60 -sync it goes in as 5 and
    // must come back as 3, leaving -iconic and -sync at 1 and 2 and the null at 3.
    std::vector<std::string> left(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(left, c.leftForGlut) << c.what;
    EXPECT_STREQ(argv[0], "fumora");
    EXPECT_EQ(argv[argc], nullptr) << "GLUT expects argv[argc] to stay null";
}

// Runs are numbered by a row's place in the table, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsTest, ::testing::ValuesIn(OPTIONS_CASES));

} // namespace
