// The camera's reshape, read back from a real OpenGL context: 4:3 window, logical 800x600 view.
#include "app/Camera.h"
#include "support/GlWindow.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Viewport {
    int x, y, w, h;
};

Viewport currentViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

// Where the current projection and modelview put a logical point, in window pixels.
void project(float x, float y, double& wx, double& wy) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Row vector times column-major matrices, done by hand to avoid GLU.
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r) {
        eye[r] = modelview[0 * 4 + r] * x + modelview[1 * 4 + r] * y + modelview[3 * 4 + r];
    }
    for (int r = 0; r < 4; ++r) {
        clip[r] = projection[0 * 4 + r] * eye[0] + projection[1 * 4 + r] * eye[1] +
                  projection[2 * 4 + r] * eye[2] + projection[3 * 4 + r] * eye[3];
    }
    wx = viewport[0] + (clip[0] / clip[3] + 1.0) * viewport[2] / 2.0;
    wy = viewport[1] + (clip[1] / clip[3] + 1.0) * viewport[3] / 2.0;
}

class CameraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
    // The width rules alone: the test window's own screen may be smaller than some sizes here.
    void SetUp() override { mainCamera.fitWorkArea = false; }
    void TearDown() override {
        mainCamera.fullscreen = false;
        mainCamera.reshape(800, 600);
        mainCamera.fitWorkArea = true;
    }
};

TEST_F(CameraTest, WidthRulesAndLogicalViewScales) {
    mainCamera.reshape(1000, 500);
    EXPECT_EQ(mainCamera.width, 1000);
    EXPECT_EQ(mainCamera.height, 750);
    const Viewport v = currentViewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.w, 1000);
    EXPECT_EQ(v.h, 750);

    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.25f);
    EXPECT_FLOAT_EQ(m[5], 1.25f);
    EXPECT_FLOAT_EQ(m[12], 500.375f);
    EXPECT_FLOAT_EQ(m[13], 375.375f);
    EXPECT_FLOAT_EQ(m[14], -50.0f);
}

struct CornerCase {
    float x, y;
    double pixelX, pixelY;
};

TEST_F(CameraTest, LogicalCornersLandOnWindowCorners) {
    mainCamera.reshape(800, 600);
    const CornerCase corners[] = {
        {0.0f, 0.0f, 400.375, 300.375},
        {-400.0f, -300.0f, 0.375, 0.375},
        {400.0f, 300.0f, 800.375, 600.375},
    };
    for (const CornerCase& c : corners) {
        double wx, wy;
        project(c.x, c.y, wx, wy);
        EXPECT_NEAR(wx, c.pixelX, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(wy, c.pixelY, 1e-3) << c.x << "," << c.y;
    }
}

TEST_F(CameraTest, OddWidthTruncatesHeightAndCentre) {
    mainCamera.reshape(801, 123);
    EXPECT_EQ(mainCamera.height, 600);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 400.375f);
    EXPECT_FLOAT_EQ(m[13], 300.375f);
    EXPECT_FLOAT_EQ(m[0], static_cast<float>(801 / 800.0));
}

// The width rules; below the narrowest 4:3 window (4 by 3) the camera asks for that one, since a
// height of 0 is an error to X that ends the program.
TEST_F(CameraTest, WindowSizeAskedForIsFourThirdsOfTheWidth) {
    const struct {
        int w, h;
        int width, height;
    } cases[] = {
        {1000, 500, 1000, 750}, {801, 123, 801, 600}, {640, 2000, 640, 480}, {5, 1, 5, 3},
        {4, 1, 4, 3},           {3, 3, 4, 3},         {1, 1, 4, 3},          {1, 1000, 4, 3},
    };
    for (const auto& c : cases) {
        mainCamera.reshape(c.w, c.h);
        EXPECT_EQ(mainCamera.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(mainCamera.height, c.height) << c.w << "x" << c.h;
        const Viewport v = currentViewport();
        EXPECT_EQ(v.w, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.height) << c.w << "x" << c.h;
    }
}

// A window larger than the renderer's largest viewport (a window manager, xdotool) is asked back
// to the widest 4:3 size the renderer can draw: larger ones crash Mesa's software renderer.
TEST_F(CameraTest, HugeWindowIsAskedBackToTheLargestViewport) {
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    ASSERT_GT(largest[0], 0);
    const int width = std::min(largest[0], static_cast<GLint>(largest[1] / 0.75));
    for (const int asked : {width + 1, 32767, 1 << 30}) {
        mainCamera.reshape(asked, 100);
        EXPECT_EQ(mainCamera.width, width) << asked;
        EXPECT_EQ(mainCamera.height, static_cast<int>(width * 0.75)) << asked;
    }
    mainCamera.reshape(width, 100);
    EXPECT_EQ(mainCamera.width, width);
}

// A window manager's frame of 1 pixel at the sides, a 20-pixel title bar and a 5-pixel handle.
WindowPlace framedAt(DesktopRect workArea, int x, int y, int w, int h, bool maximised = false) {
    return {workArea, {x, y, w + 2, h + 25}, {x + 1, y + 20, w, h}, maximised};
}

TEST(WindowRequest, TheWidthRulesWhereTheWindowFitsElseTheLargestFourThirdsThatDoes) {
    const DesktopRect fullHd{0, 0, 1920, 1080};
    const DesktopRect small{0, 0, 1024, 768};
    const DesktopRect underAPanel{0, 30, 1920, 1050};
    const struct {
        const char* what;
        WindowPlace place;
        int w, h; // the 4:3 size of the width GLUT reported
        WindowRequest request;
    } cases[] = {
        {"fits: as asked",
         framedAt(fullHd, 560, 227, 800, 600),
         1000,
         750,
         {1000, 750, false, 0, 0}},
        {"just fits", framedAt(fullHd, 0, 0, 1200, 900), 1406, 1054, {1406, 1054, false, 0, 0}},
        {"dragged to 1800 wide",
         framedAt(fullHd, 0, 0, 1800, 1350),
         1800,
         1350,
         {1406, 1054, false, 0, 0}},
        {"one pixel too tall",
         framedAt(fullHd, 0, 0, 1200, 900),
         1408,
         1056,
         {1406, 1054, false, 0, 0}},
        {"maximised across",
         framedAt(fullHd, -1, 1, 1920, 1440),
         1920,
         1440,
         {1406, 1054, true, 0, 1}},
        {"fits in size, hangs below: moved up",
         framedAt(small, 100, 300, 800, 600),
         800,
         600,
         {800, 600, true, 100, 143}},
        {"1270 wide on a 768-high screen",
         framedAt(small, 100, 87, 1270, 952),
         1270,
         952,
         {990, 742, true, 32, 1}},
        {"too tall under a panel: moved below it",
         framedAt(underAPanel, 0, 0, 1800, 1350),
         1800,
         1350,
         {1366, 1024, true, 0, 30}},
        {"maximised both ways: left where it is",
         framedAt(fullHd, -1, -20, 1920, 1100, true),
         1920,
         1440,
         {1406, 1054, false, 0, 0}},
        {"a work area too small to say anything",
         framedAt({0, 0, 2, 2}, 0, 0, 800, 600),
         800,
         600,
         {800, 600, false, 0, 0}},
    };
    for (const auto& c : cases) {
        const WindowRequest r = Camera::fitted(c.w, c.h, c.place);
        EXPECT_EQ(r.w, c.request.w) << c.what;
        EXPECT_EQ(r.h, c.request.h) << c.what;
        EXPECT_EQ(r.move, c.request.move) << c.what;
        if (r.move && c.request.move) {
            EXPECT_EQ(r.x, c.request.x) << c.what;
            EXPECT_EQ(r.y, c.request.y) << c.what;
        }
    }
}

// The test window's own screen: the window is asked for a 4:3 size no taller than the screen and
// short of it by no more than a frame's worth (none without a window manager), and gets it; a
// size that fits is asked as the width rules.
TEST_F(CameraTest, AWindowTooTallForTheScreenIsAskedForTheLargestFourThirdsThatFits) {
    constexpr int LARGEST_FRAME = 64; // pixels of decorations, at most, above and below
    mainCamera.fitWorkArea = true;
    const int screenW = glutGet(GLUT_SCREEN_WIDTH);
    const int screenH = glutGet(GLUT_SCREEN_HEIGHT);
    ASSERT_GT(screenH, LARGEST_FRAME);
    const int fitW = std::min(screenW, screenH * 4 / 3);
    const auto windowSize = [] {
        return std::make_pair(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    };
    const auto before = windowSize();
    mainCamera.reshape(fitW + 100, 100);
    ASSERT_TRUE(pumpEventsUntil([&] { return windowSize() != before; }))
        << "the window kept its size";
    const auto [w, h] = windowSize();
    EXPECT_EQ(h, static_cast<int>(w * 0.75));
    EXPECT_LE(w, fitW);
    EXPECT_LE(h, screenH);
    EXPECT_GE(h, static_cast<int>(fitW * 0.75) - LARGEST_FRAME);
    mainCamera.reshape(640, 100);
    ASSERT_TRUE(pumpEventsUntil([&] { return windowSize() == std::make_pair(640, 480); }))
        << "a size that fits was not asked as the width rules";
}

TEST_F(CameraTest, EmptySizeChangesNothing) {
    mainCamera.reshape(1000, 500);
    mainCamera.reshape(0, 0);
    mainCamera.reshape(640, 0);
    EXPECT_EQ(mainCamera.width, 1000);
    EXPECT_EQ(mainCamera.height, 750);
    EXPECT_EQ(currentViewport().w, 1000);
}

// Windows that keep their own shape. Fullscreen, the camera asks for no other size, so the test
// window itself stays as it is while the camera works out the view for each size.
TEST_F(CameraTest, ViewGoesIntoTheLargestCentredFourThirdsRectangle) {
    const struct {
        const char* what;
        int w, h;
        bool fullscreen;
        bool letterboxed;
        ViewRect view;
    } cases[] = {
        {"4:3 window", 800, 600, false, false, {0, 0, 800, 600}},
        {"4:3 fullscreen", 1024, 768, true, false, {0, 0, 1024, 768}},
        {"16:10 fullscreen: bands left and right", 1280, 800, true, true, {107, 0, 1066, 800}},
        {"maximised under a title bar", 1280, 781, true, true, {119, 0, 1041, 781}},
        {"tall: bands above and below", 600, 1000, true, true, {0, 275, 600, 450}},
        {"the asked 4:3 size not there yet", 1000, 500, false, true, {167, 0, 666, 500}},
        {"width rounds the 4:3 height down", 801, 600, false, false, {0, 0, 801, 600}},
    };
    for (const auto& c : cases) {
        mainCamera.fullscreen = c.fullscreen;
        mainCamera.reshape(c.w, c.h);
        EXPECT_EQ(mainCamera.letterboxed(), c.letterboxed) << c.what;
        const ViewRect v = mainCamera.viewRect();
        EXPECT_EQ(v.x, c.view.x) << c.what;
        EXPECT_EQ(v.y, c.view.y) << c.what;
        EXPECT_EQ(v.w, c.view.w) << c.what;
        EXPECT_EQ(v.h, c.view.h) << c.what;
        // The view's own matrices are those of the 4:3 window asked for, whatever the bands.
        EXPECT_EQ(mainCamera.width, c.w) << c.what;
        EXPECT_EQ(mainCamera.height, static_cast<int>(c.w * 0.75)) << c.what;
    }
}

TEST_F(CameraTest, LetterboxedFrameHasDarkBandsAndTheWholeViewInItsRectangle) {
    // The test window is 800 by 600; as if it were 800 by 400, the view's rectangle is
    // 533 by 400 from (133, 0).
    mainCamera.fullscreen = true;
    mainCamera.reshape(800, 400);
    GLfloat before[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, before);
    mainCamera.clearFrame();

    const Viewport v = currentViewport();
    EXPECT_EQ(v.x, 133);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.w, 533);
    EXPECT_EQ(v.h, 400);
    GLfloat after[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, after);
    EXPECT_EQ(std::vector<GLfloat>(after, after + 4), std::vector<GLfloat>(before, before + 4))
        << "the clear colour is not given back";
    const struct {
        int x, y;
        bool band;
    } pixels[] = {{0, 200, true},  {131, 399, true},  {668, 0, true},   {799, 200, true},
                  {134, 0, false}, {400, 200, false}, {665, 399, false}};
    for (const auto& p : pixels) {
        const Rgba c = readPixel(p.x, p.y);
        const int clear = static_cast<int>(before[0] * 255.0f + 0.5f);
        if (p.band) {
            EXPECT_LT(std::max({c.r, c.g, c.b}), 24) << p.x << "," << p.y;
        } else {
            EXPECT_NEAR(c.r, clear, 1) << p.x << "," << p.y;
        }
    }
    // The logical view's corners land on the rectangle's corners.
    double wx, wy;
    project(-400.0f, -300.0f, wx, wy);
    EXPECT_NEAR(wx, 133.0, 0.5);
    EXPECT_NEAR(wy, 0.0, 0.5);
    project(400.0f, 300.0f, wx, wy);
    EXPECT_NEAR(wx, 666.0, 0.5);
    EXPECT_NEAR(wy, 400.0, 0.5);
}

TEST_F(CameraTest, ClicksMapThroughTheViewRectangle) {
    const struct {
        const char* what;
        int w, h;
        int x, y;         // from the window's top-left, as GLUT gives them
        int viewX, viewY; // as in the 4:3 window asked for
    } cases[] = {
        {"4:3: unchanged", 800, 600, 123, 456, 123, 456},
        {"16:10: the rectangle's top-left", 1280, 800, 107, 0, 0, 0},
        {"16:10: the middle", 1280, 800, 640, 400, 640, 480},
        {"16:10: in the left band", 1280, 800, 50, 400, -69, 480},
        {"tall: the rectangle's top-left", 600, 1000, 0, 275, 0, 0},
        {"tall: in the band below", 600, 1000, 300, 900, 300, 625},
    };
    for (const auto& c : cases) {
        mainCamera.fullscreen = true;
        mainCamera.reshape(c.w, c.h);
        int x = c.x, y = c.y;
        mainCamera.toView(x, y);
        EXPECT_EQ(x, c.viewX) << c.what;
        EXPECT_EQ(y, c.viewY) << c.what;
    }
}

} // namespace
