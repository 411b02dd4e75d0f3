// Test support: a test binary that the game's code ends early with exit(0) must not pass, and
// sanitizer builds check for leaks while the system's GL driver is still loaded.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char* runningTest = nullptr;

// GoogleTest clears its own flag once read, so a death-test child is told by its command line.
// (Death tests here use the "threadsafe" style, which re-runs the binary for the child.)
bool isDeathTestChild() {
    std::ifstream cmdline("/proc/self/cmdline");
    const std::string args((std::istreambuf_iterator<char>(cmdline)),
                           std::istreambuf_iterator<char>());
    return args.find("--gtest_internal_run_death_test") != std::string::npos;
}
const bool deathTestChild = isDeathTestChild();

// The quit paths call exit(0), which a test runner would read as success: an exit from inside
// a running test is turned into a failure. Death-test children, which are meant to exit, are
// left alone.
void failExitInsideATest() {
    if (runningTest != nullptr && !deathTestChild) {
        std::fprintf(stderr, "exit() called inside test %s\n", runningTest);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

class ExitListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override { runningTest = test.name(); }
    void OnTestEnd(const ::testing::TestInfo&) override { runningTest = nullptr; }
    // The usual end-of-process leak check runs after freeglut's exit handler has closed the
    // display and Mesa has unloaded its driver, whose allocations can then no longer be told
    // apart from the game's (or suppressed by library). Checking before main returns still
    // sees every library loaded.
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ExitListener);
    std::atexit(failExitInsideATest);
#if defined(__SANITIZE_ADDRESS__)
    // Death-test children end through exit(), past the point where leaks can be attributed;
    // they run the same code as the tests around them, which are checked. This reaches only
    // the processes this one starts: its own options were read at start-up.
    const char* options = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
#endif
    return true;
}();

} // namespace
