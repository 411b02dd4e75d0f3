// The sound bank on SDL's silent driver: its console lines, its searches by name, and which
// plays its stops reach.
#include "audio/SoundBank.h"
#include "support/GlWindow.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs a real SoundBank through SDL_mixer and judges it by the text it prints, its public table
// and whether a mixer channel is still busy. Tests built on the fixture get a bank that is already
// initialised, load fixture files under names, then play and stop by name. A play returns a handle
// and records it in the entry's slot of `channels`, and stops work from that record, so many
// checks compare the two. Handle 0 stands for no play.
const std::string TONE = fixturePath("audio/tone.wav"); // 0.1 s
const std::string MISSING = fixturePath("audio/no-such-file.wav");
const std::string BROKEN = fixturePath("audio/broken.wav");

// Longer than tone.wav lasts, so a one-shot play of it is over by then.
constexpr int TONE_OVER_MS = 300;

// Google Test allows one stdout capture at a time, so an action must not call this function
// itself. Results other than text leave the action through variables captured by reference.
std::string stdoutOf(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// Tells whether the handle's mixer channel is busy, not whether that very play is: an old handle
// still maps to its channel after a newer sound has taken it over. The test for a negative channel
// matters because Mix_Playing(-1) counts every playing channel, so an unmapped handle would look
// audible whenever anything played.
bool sounding(int handle) {
    const int channel = fsoundMixerChannel(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// Repeats a console line.
std::string times(int n, const std::string& line) {
    std::string lines;
    for (int i = 0; i < n; ++i) {
        lines += line;
    }
    return lines;
}

// A bank initialised on the silent driver, closed after each test.
class SoundBankTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before init, since SDL reads the variable when it opens audio. The last
        // argument replaces a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        bank.init();
    }
    void TearDown() override { bank.close(); }

    SoundBank bank;
};

TEST(SoundBankUninitialised, StartsEmptyAndSearchesAndClosesWithoutTheLibrary) {
    SoundBank bank;
    for (int i = 0; i < SoundBank::CAPACITY; ++i) {
        EXPECT_EQ(bank.samples[i], nullptr);
        EXPECT_STREQ(bank.names[i], "");
        EXPECT_EQ(bank.channels[i], 0);
    }
    EXPECT_EQ(bank.count, 0);

    // Starts at -1 so that the 0 expected below can only have come from play.
    int handle = -1;
    EXPECT_EQ(stdoutOf([&] { handle = bank.play("bg"); }), "ERROR: Sample bg not found\n");
    EXPECT_EQ(handle, 0);
    // Unused entries are named "", so the empty name matches all 32 of them. Each match without a
    // sample prints a line and the search goes on, until the final line reports that nothing was
    // found.
    EXPECT_EQ(stdoutOf([&] { bank.play(""); }),
              times(32, "ERROR: No sample associated with \n") + "ERROR: Sample  not found\n");
    EXPECT_EQ(stdoutOf([&] {
                  bank.stopAll();
                  bank.close();
                  bank.close();
              }),
              "");
}

TEST_F(SoundBankTest, LoadsTakeTheNextEntryAndAlwaysSayTheirLine) {
    enum Loader { Looping, OneShot };
    const struct {
        const char* label;
        Loader loader;
        std::string path;
        bool loads;
        const char* line;
    } cases[] = {
        {"looping", Looping, TONE, true, "Loaded Sound bg\n"},
        {"one-shot", OneShot, TONE, true, "Loaded loop bg\n"},
        {"looping, missing file", Looping, MISSING, false, "Loaded Sound bg\n"},
        {"one-shot, missing file", OneShot, MISSING, false, "Loaded loop bg\n"},
        {"one-shot, not a sound", OneShot, BROKEN, false, "Loaded loop bg\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the table again, as the cases share one bank.
        bank.init();
        // Takes entry 0, so the load under test has to land in entry 1 and bring the count to 2.
        bank.loadOneShot(TONE.c_str(), "first");
        const char* name = "bg";
        EXPECT_EQ(stdoutOf([&] {
                      if (c.loader == Looping) {
                          bank.loadLooping(c.path.c_str(), name);
                      } else {
                          bank.loadOneShot(c.path.c_str(), name);
                      }
                  }),
                  c.line);
        // A failed load uses up an entry too: the count rises and the name is stored, and only the
        // null sample tells it from a good one.
        EXPECT_EQ(bank.count, 2);
        // Compares pointers, not characters. A name given to a loader must therefore stay alive
        // and in place for as long as the bank may search it.
        EXPECT_EQ(bank.names[1], name) << "the bank keeps the caller's text";
        EXPECT_EQ(bank.samples[1] != nullptr, c.loads);
        EXPECT_STREQ(bank.names[2], "");
    }
}

TEST_F(SoundBankTest, TheLoopModeFollowsTheLoaderNotItsLine) {
    bank.loadLooping(TONE.c_str(), "bg");
    bank.loadOneShot(TONE.c_str(), "blow");
    const int music = bank.play("bg");
    const int effect = bank.play("blow");
    // After 300 ms the 0.1 s tone has ended unless it repeats, so only the looping entry can still
    // be heard.
    SDL_Delay(TONE_OVER_MS);
    EXPECT_TRUE(sounding(music));
    EXPECT_FALSE(sounding(effect));
}

// Searches by name, through play and then stop of the same name.
TEST_F(SoundBankTest, PlayAndStopFindTheFirstEntryOfTheNameThatHasASample) {
    // The path is a reference to one of the constants above. A temporary string here would be gone
    // before the loop reads it.
    struct Entry {
        const char* name;
        const std::string& path;
    };
    const struct {
        const char* label;
        std::vector<Entry> entries;
        const char* name;
        int played; // entry expected to play, or -1
        std::string searchLines;
    } cases[] = {
        {"the only entry", {{"bg", TONE}}, "bg", 0, ""},
        {"a later entry", {{"bg", TONE}, {"hurt", TONE}}, "hurt", 1, ""},
        {"the first of two", {{"bg", TONE}, {"bg", TONE}}, "bg", 0, ""},
        {"the first of two has no sample",
         {{"bg", MISSING}, {"bg", TONE}},
         "bg",
         1,
         "ERROR: No sample associated with bg\n"},
        {"the only one has no sample",
         {{"bg", MISSING}},
         "bg",
         -1,
         "ERROR: No sample associated with bg\nERROR: Sample bg not found\n"},
        {"never added", {{"bg", TONE}}, "hurt", -1, "ERROR: Sample hurt not found\n"},
        {"case matters", {{"bg", TONE}}, "BG", -1, "ERROR: Sample BG not found\n"},
        {"a prefix is not the name", {{"bgm", TONE}}, "bg", -1, "ERROR: Sample bg not found\n"},
        {"the name is not a prefix", {{"bg", TONE}}, "bgm", -1, "ERROR: Sample bgm not found\n"},
        {"the empty name matches every unused entry",
         {{"bg", TONE}, {"blow", TONE}},
         "",
         -1,
         times(30, "ERROR: No sample associated with \n") + "ERROR: Sample  not found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bank.init();
        for (const Entry& entry : c.entries) {
            bank.loadLooping(entry.path.c_str(), entry.name);
        }
        const bool found = c.played >= 0;

        int handle = 0;
        EXPECT_EQ(stdoutOf([&] { handle = bank.play(c.name); }), c.searchLines);
        // Only the entry that played may hold the handle. With two entries called "bg" where the
        // first has no sample, channels[1] holds it and channels[0] stays 0.
        for (int i = 0; i < SoundBank::CAPACITY; ++i) {
            EXPECT_EQ(bank.channels[i], i == c.played ? handle : 0) << "entry " << i;
        }
        EXPECT_EQ(sounding(handle), found);
        if (!found) {
            EXPECT_EQ(handle, 0);
        }

        const std::string stopLine = found ? std::string("Stopping ") + c.name + "\n" : "";
        // stop searches as play does, so it prints the same complaints about entries without a
        // sample before its own line. When nothing is found, the complaints are all it prints.
        const std::string stopLines = found ? c.searchLines + stopLine : c.searchLines;
        EXPECT_EQ(stdoutOf([&] { bank.stop(c.name); }), stopLines);
        EXPECT_FALSE(sounding(handle));

        bank.stopAll();
        // init leaves the recorded handles alone, so they are zeroed here, or the next case would
        // find this one's handle in an entry it expects to be 0. stopAll has to run first because
        // it needs those records.
        for (int& channel : bank.channels) {
            channel = 0;
        }
    }
}

TEST_F(SoundBankTest, StopReachesOnlyTheLatestPlayOfAnEntry) {
    bank.loadLooping(TONE.c_str(), "bg");
    const int first = bank.play("bg");
    const int second = bank.play("bg");
    EXPECT_EQ(bank.channels[0], second);
    // Both loops must be on channels of their own, or the checks below could not tell which one
    // was stopped.
    ASSERT_NE(fsoundMixerChannel(first), fsoundMixerChannel(second));

    EXPECT_EQ(stdoutOf([&] { bank.stop("bg"); }), "Stopping bg\n");
    EXPECT_FALSE(sounding(second));
    // The second play overwrote the first one's handle in the entry, so stopping by name no longer
    // reaches the first loop.
    EXPECT_TRUE(Mix_Playing(fsoundMixerChannel(first)));
}

TEST_F(SoundBankTest, StoppingANeverPlayedEntryStopsNothing) {
    bank.loadLooping(TONE.c_str(), "bg");
    bank.loadLooping(TONE.c_str(), "blow");
    const int blow = bank.play("blow");

    EXPECT_EQ(stdoutOf([&] { bank.stop("bg"); }), "Stopping bg\n");
    // The entry's 0 means it has no play. It must not be taken for a mixer channel number, or
    // stopping "bg" could silence "blow".
    EXPECT_EQ(bank.channels[0], 0);
    EXPECT_TRUE(sounding(blow));
}

TEST_F(SoundBankTest, AnEntrysOldPlayDoesNotStopANewerSoundOnItsChannel) {
    bank.loadOneShot(TONE.c_str(), "blow");
    bank.loadLooping(TONE.c_str(), "bg");
    const int blow = bank.play("blow");
    SDL_Delay(TONE_OVER_MS);
    const int music = bank.play("bg");
    // The case depends on the mixer reusing the channel that the finished one-shot freed. The
    // handles share a channel but belong to different plays, and stopping the old one must leave
    // the new one alone.
    ASSERT_EQ(fsoundMixerChannel(music), fsoundMixerChannel(blow));

    EXPECT_EQ(stdoutOf([&] { bank.stop("blow"); }), "Stopping blow\n");
    EXPECT_TRUE(sounding(music));
    EXPECT_EQ(stdoutOf([&] { bank.stopAll(); }), "");
    EXPECT_FALSE(sounding(music));
}

TEST_F(SoundBankTest, StopAllStopsEveryEntrysLatestPlaySilently) {
    bank.loadLooping(TONE.c_str(), "bg");
    bank.loadLooping(TONE.c_str(), "blow");
    bank.loadLooping(TONE.c_str(), "hurt");
    const int bg = bank.play("bg");
    const int blow = bank.play("blow");

    EXPECT_EQ(stdoutOf([&] { bank.stopAll(); }), "");
    EXPECT_FALSE(sounding(bg));
    EXPECT_FALSE(sounding(blow));
}

TEST_F(SoundBankTest, InitAgainEmptiesTheTableButKeepsTheLastPlays) {
    bank.loadLooping(TONE.c_str(), "bg");
    bank.loadOneShot(TONE.c_str(), "blow");
    const int handle = bank.play("bg");

    bank.init();
    EXPECT_EQ(bank.count, 0);
    for (int i = 0; i < SoundBank::CAPACITY; ++i) {
        EXPECT_EQ(bank.samples[i], nullptr);
        EXPECT_STREQ(bank.names[i], "");
    }
    // The handle outlives the entry it was recorded for, and stays in slot 0 until whatever is
    // loaded there next is played.
    EXPECT_EQ(bank.channels[0], handle);

    bank.loadOneShot(TONE.c_str(), "hurt");
    EXPECT_STREQ(bank.names[0], "hurt");
    EXPECT_TRUE(sounding(bank.play("hurt"))) << "the library did not start again";
}

TEST_F(SoundBankTest, CloseThenInitStartsOver) {
    bank.loadLooping(TONE.c_str(), "bg");
    bank.play("bg");
    EXPECT_EQ(stdoutOf([&] { bank.close(); }), "");
    // Mix_QuerySpec returns how many times the audio device has been opened, so 0 means close has
    // undone every opening.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "audio is still open";

    bank.init();
    bank.loadLooping(TONE.c_str(), "bg");
    EXPECT_TRUE(sounding(bank.play("bg")));
}

TEST_F(SoundBankTest, AFullBankRefusesTheThirtyThirdSample) {
    // The bank keeps pointers into these strings, so all 33 are made before the first is loaded.
    // Growing the vector later could move them and leave the bank with dangling names.
    std::vector<std::string> names;
    for (int i = 0; i < SoundBank::CAPACITY + 1; ++i) {
        names.push_back("s" + std::to_string(i));
    }
    for (int i = 0; i < SoundBank::CAPACITY; ++i) {
        bank.loadOneShot(TONE.c_str(), names[i].c_str());
    }
    FSOUND_SAMPLE* last = bank.samples[SoundBank::CAPACITY - 1];

    // The usual line is printed even for the refused sample, followed by the refusal.
    EXPECT_EQ(stdoutOf([&] { bank.loadOneShot(TONE.c_str(), names[32].c_str()); }),
              "Loaded loop s32\nERROR: Sound bank full, s32 not added\n");
    EXPECT_EQ(bank.count, SoundBank::CAPACITY);
    EXPECT_EQ(bank.samples[SoundBank::CAPACITY - 1], last);
    // Together with the sample check above, this shows that the refused load did not replace the
    // last entry, s31.
    EXPECT_EQ(bank.names[SoundBank::CAPACITY - 1], names[31].c_str());
    EXPECT_EQ(bank.names[0], names[0].c_str()) << "written past the samples";
    EXPECT_EQ(bank.channels[0], 0) << "written past the names";
    EXPECT_EQ(stdoutOf([&] { bank.play("s32"); }), "ERROR: Sample s32 not found\n");
    EXPECT_TRUE(sounding(bank.play("s31")));
}

} // namespace
