// The camera's reshape, read back from a real OpenGL context: 4:3 window, logical 800x600 view.
#include "app/Camera.h"
#include "support/GlWindow.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>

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
    void TearDown() override { mainCamera.reshape(800, 600); }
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

TEST_F(CameraTest, EmptySizeChangesNothing) {
    mainCamera.reshape(1000, 500);
    mainCamera.reshape(0, 0);
    mainCamera.reshape(640, 0);
    EXPECT_EQ(mainCamera.width, 1000);
    EXPECT_EQ(mainCamera.height, 750);
    EXPECT_EQ(currentViewport().w, 1000);
}

} // namespace
