// The arena wrap rule on its own: edges, strictness, direction of travel and the axes used.
#include "game/arena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each row is one call to wrapInArena: a start position, a velocity and the exact position
// expected afterwards. The table feeds a parameterized test that uses one size for all three axes,
// so a separate test at the end uses unequal axes to catch a mix-up between them.
struct WrapCase {
    const char* name;
    Vec3 position;
    float size;
    float vx, vy;
    Vec3 expected;
};

// The smallest float above (or below) a value: the first position that counts as outside.
float justAbove(float v) {
    // One float step, about 0.00003 near 442.5, so a row fails if the comparison is loosened or
    // given a tolerance.
    return std::nextafter(v, 1e9f);
}
float justBelow(float v) {
    return std::nextafter(v, -1e9f);
}

// Vertically the trigger is 300 + 42.5 = 342.5. A wrapped object lands exactly on the opposite
// trigger and its overshoot is dropped: x = 450 becomes -442.5, not -435.
const WrapCase WRAP_CASES[] = {
    // Size 85 puts the right edge's trigger at 400 + 42.5.
    {"RightMoverTouchingRightEdgeStays", {442.5f, 0, 0}, 85, 10, 0, {442.5f, 0, 0}},
    {"RightMoverJustBeyondRightEdgeJumpsLeft",
     {justAbove(442.5f), 0, 0},
     85,
     10,
     0,
     {-442.5f, 0, 0}},
    {"LeftMoverNeverWrapsAtRightEdge", {900, 0, 0}, 85, -10, 0, {900, 0, 0}},
    {"LeftMoverTouchingLeftEdgeStays", {-442.5f, 0, 0}, 85, -10, 0, {-442.5f, 0, 0}},
    {"LeftMoverJustBeyondLeftEdgeJumpsRight",
     {justBelow(-442.5f), 0, 0},
     85,
     -10,
     0,
     {442.5f, 0, 0}},
    {"RightMoverNeverWrapsAtLeftEdge", {-900, 0, 0}, 85, 10, 0, {-900, 0, 0}},
    {"StillObjectOutsideNeverWrapsSideways", {900, 0, 0}, 85, 0, 0, {900, 0, 0}},
    {"UpMoverTouchingTopStays", {0, 342.5f, 0}, 85, 0, 10, {0, 342.5f, 0}},
    {"UpMoverJustBeyondTopJumpsToBottom", {0, justAbove(342.5f), 0}, 85, 0, 10, {0, -342.5f, 0}},
    {"DownMoverJustBeyondBottomJumpsToTop", {0, justBelow(-342.5f), 0}, 85, 0, -10, {0, 342.5f, 0}},
    {"DownMoverNeverWrapsAtTop", {0, 900, 0}, 85, 0, -10, {0, 900, 0}},
    {"StillObjectOutsideNeverWrapsVertically", {0, 900, 0}, 85, 0, 0, {0, 900, 0}},
    {"BothAxesWrapInOneCall", {450, -350, 0}, 85, 10, -10, {-442.5f, 342.5f, 0}},
    {"DepthNeverWraps", {450, 0, 5000}, 85, 10, 0, {-442.5f, 0, 5000}},
};

class ArenaWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ArenaWrap, MovesOnlyWhollyOutsideObjectsTheirWay) {
    const WrapCase& c = GetParam();
    // A copy, since the call moves its argument in place and the table is const.
    Vec3 position = c.position;
    wrapInArena(position, {c.size, c.size, c.size}, c.vx, c.vy);
    // Exact comparison works because 442.5 and 342.5 have exact float values.
    EXPECT_EQ(position.x, c.expected.x);
    EXPECT_EQ(position.y, c.expected.y);
    EXPECT_EQ(position.z, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArenaWrap, testing::ValuesIn(WRAP_CASES),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                             // GoogleTest needs these names unique and made of letters, digits or
                             // underscores.
                             return std::string(info.param.name);
                         });

TEST(ArenaWrapShape, HalfWidthAndHalfHeightComeFromTheirOwnScaleAxes) {
    // A wide, flat object: x uses scale.x, y uses scale.y.
    Vec3 position{justAbove(450.0f), justAbove(305.0f), 0};
    // Limits are 400 + 100/2 = 450 and 300 + 10/2 = 305; with the axes swapped they would be 405
    // and 350, and y would not wrap.
    wrapInArena(position, {100, 10, 1}, 1, 1);
    EXPECT_EQ(position.x, -450.0f);
    EXPECT_EQ(position.y, -305.0f);
}

} // namespace
