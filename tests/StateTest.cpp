// Screen switching: leave before enter, refusal, and when the new screen becomes current.
#include "screens/State.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives switchTo with screens that log their calls here, in order, so a test can compare the
// whole sequence with what it expects. The log and the global currentState are shared by all the
// tests, and the fixture resets both before each one. A switch asks the current screen to leave,
// enters the next one with the old one as argument, and only then changes currentState.
std::vector<std::string> calls;

// A screen that records its enter and leave calls and can refuse to leave.
class RecordingScreen : public State {
public:
    // By default a screen agrees to everything, so a test spells out only the answer it wants
    // refused.
    explicit RecordingScreen(const char* name, bool agreesToLeave = true, bool enterAnswer = true)
        : State(name), agreesToLeave(agreesToLeave), enterAnswer(enterAnswer) {}

    bool enter(State* previous) override {
        enteredFrom = previous;
        // Has to be copied here, because by the time switchTo returns the global already points to
        // the new screen.
        currentDuringEnter = currentState;
        calls.push_back(std::string(name) + ".enter");
        return enterAnswer;
    }
    bool leave(State* next) override {
        leavingTo = next;
        calls.push_back(std::string(name) + ".leave");
        return agreesToLeave;
    }
    // Logged only so that a test can prove that switching does not call it.
    bool teardown(void*) override {
        calls.push_back(std::string(name) + ".teardown");
        return true;
    }

    bool agreesToLeave;
    bool enterAnswer;
    State* enteredFrom = nullptr;
    State* leavingTo = nullptr;
    State* currentDuringEnter = nullptr;
};

class SwitchTo : public ::testing::Test {
protected:
    void SetUp() override {
        currentState = nullptr;
        calls.clear();
    }
    // The screens are locals of the test body and are already destroyed here, so the global must
    // not keep pointing to one.
    void TearDown() override { currentState = nullptr; }
};

TEST_F(SwitchTo, FirstSwitchEntersWithNullPreviousAndAsksNoOneToLeave) {
    RecordingScreen start("start");
    switchTo(&start);
    EXPECT_EQ(calls, std::vector<std::string>{"start.enter"});
    EXPECT_EQ(start.enteredFrom, nullptr);
    EXPECT_EQ(currentState, &start);
}

TEST_F(SwitchTo, LeavesOldScreenThenEntersNextWithOld) {
    RecordingScreen start("start"), live("live");
    switchTo(&start);
    // Drops "start.enter", leaving only the calls of the second switch to compare.
    calls.clear();
    switchTo(&live);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(calls, (std::vector<std::string>{"start.leave", "live.enter"}));
    EXPECT_EQ(start.leavingTo, &live);
    EXPECT_EQ(live.enteredFrom, &start);
    EXPECT_EQ(currentState, &live);
}

TEST_F(SwitchTo, RefusedLeaveKeepsTheGameWhereItIs) {
    RecordingScreen stubborn("stubborn", false), next("next");
    switchTo(&stubborn);
    calls.clear();
    switchTo(&next);
    // A refusal ends the switch at once, so "next.enter" must be missing from the log.
    EXPECT_EQ(calls, std::vector<std::string>{"stubborn.leave"});
    EXPECT_EQ(currentState, &stubborn);
}

TEST_F(SwitchTo, CurrentScreenDuringEnterIsStillThePreviousOne) {
    RecordingScreen start("start"), live("live");
    switchTo(&start);
    EXPECT_EQ(start.currentDuringEnter, nullptr);
    switchTo(&live);
    EXPECT_EQ(live.currentDuringEnter, &start);
}

TEST_F(SwitchTo, ScreenWhoseEnterAnswersNoStillBecomesCurrent) {
    RecordingScreen grumpy("grumpy", true, false);
    switchTo(&grumpy);
    EXPECT_EQ(currentState, &grumpy);
}

TEST_F(SwitchTo, NeverCallsTeardown) {
    RecordingScreen a("a"), b("b");
    switchTo(&a);
    switchTo(&b);
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("teardown"), std::string::npos) << call;
    }
}

} // namespace
