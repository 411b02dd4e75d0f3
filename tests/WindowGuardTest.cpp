// The window taken away by another X client: destroyed, or its connection killed, the game
// ends through the normal exit (static clean-up, status 0); unguarded, Xlib ended it with 1.
#include "platform/windowguard.h"
#include "support/GlWindow.h"

// GoogleTest first: Xlib defines None as a macro, which GoogleTest uses as a name.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Says so on stderr when the static objects are destroyed, as exit() does and _exit() does not.
struct StaticWitness {
    ~StaticWitness() { std::fputs("static objects destroyed\n", stderr); }
};

// Plays as the game does, drawing and swapping on every idle turn, after another client has
// done `takeAway` to the window; returns only if the main loop does.
void playAfter(void (*takeAway)(Display* other, Window window), bool guarded) {
    static StaticWitness witness;
    openTestWindow();
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    if (guarded) {
        guardWindow();
    }
    glutIdleFunc([] {
        glClear(GL_COLOR_BUFFER_BIT);
        glutSwapBuffers();
    });
    Display* other = XOpenDisplay(DisplayString(glXGetCurrentDisplay()));
    takeAway(other, glXGetCurrentDrawable());
    XCloseDisplay(other);
    glutMainLoop();
}

void destroy(Display* other, Window window) {
    XDestroyWindow(other, window);
}
void killClient(Display* other, Window window) {
    XKillClient(other, window);
}

class WindowGuardTest : public ::testing::Test {
protected:
    // Re-run the binary for the child: a forked copy would share the X connection.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WindowGuardTest, ADestroyedWindowEndsTheGameAsAClosedOneDoes) {
    EXPECT_EXIT(playAfter(destroy, true), ::testing::ExitedWithCode(0),
                "^static objects destroyed\n$");
}

TEST_F(WindowGuardTest, AKilledConnectionEndsTheGameAsAClosedWindowDoes) {
    EXPECT_EXIT(playAfter(killClient, true), ::testing::ExitedWithCode(0),
                "static objects destroyed\n$");
}

// A request about a window that is not the game's fails; the game says so and plays on, here
// to the end of a few more turns.
void playAfterAForeignError() {
    openTestWindow();
    guardWindow();
    glutIdleFunc([] {
        static int turns = 0;
        if (turns == 0) {
            XDestroyWindow(glXGetCurrentDisplay(), glXGetCurrentDrawable() + 12345);
            XSync(glXGetCurrentDisplay(), False);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glutSwapBuffers();
        if (++turns == 10) {
            std::fputs("played on\n", stderr);
            std::exit(0);
        }
    });
    glutMainLoop();
}

TEST_F(WindowGuardTest, AnErrorAboutAnotherWindowIsReportedAndPlayGoesOn) {
    EXPECT_EXIT(playAfterAForeignError(), ::testing::ExitedWithCode(0),
                "^fumora: X error BadWindow[^\n]*playing on\nplayed on\n$");
}

TEST_F(WindowGuardTest, UnguardedXlibEndsWithAnErrorInstead) {
    EXPECT_EXIT(playAfter(destroy, false), ::testing::ExitedWithCode(1), "BadDrawable|BadWindow");
}

} // namespace
