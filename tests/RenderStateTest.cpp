// The run's fixed render state and the swap-interval extension look-up.
#include "app/renderstate.h"
#include "support/GlWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct ExtensionCase {
    const char* extensions;
    bool found;
};

TEST(HasExtension, MatchesOnlyWholeTokens) {
    const char* name = "GLX_EXT_swap_control";
    const ExtensionCase cases[] = {
        {"GLX_EXT_swap_control", true},
        {"GLX_ARB_create_context GLX_EXT_swap_control GLX_MESA_query_renderer", true},
        {"GLX_ARB_create_context GLX_EXT_swap_control", true},
        // A longer name that starts with it is another extension.
        {"GLX_EXT_swap_control_tear", false},
        {"GLX_EXT_swap_control_tear GLX_EXT_swap_control", true},
        {"XGLX_EXT_swap_control", false},
        {"", false},
        {nullptr, false},
    };
    for (const ExtensionCase& c : cases) {
        EXPECT_EQ(hasExtension(c.extensions, name), c.found)
            << (c.extensions != nullptr ? c.extensions : "(null)");
    }
}

class RenderState : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openTestWindow(); }
};

TEST_F(RenderState, FixedStateLeavesCullingDepthAndAlphaTestOff) {
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    setFixedRenderState();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    // Xvfb with Mesa's software renderer offers no swap-interval extension: start-up goes on
    // quietly and setting the interval does nothing. Wine offers WGL_EXT_swap_control, and the
    // interval then is what was asked for.
    setSwapInterval(true);
    if (swapControlAvailable) {
        EXPECT_EQ(currentSwapInterval(), 1);
    }
    setSwapInterval(false);
    if (swapControlAvailable) {
        EXPECT_EQ(currentSwapInterval(), 0);
    }
    std::printf("swap control %s\n", swapControlAvailable ? "found" : "not offered");
}

TEST_F(RenderState, DepthOffIgnoresTheAlphaFlag) {
    setDepthTest(false, true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    setDepthTest(true, true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint func;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
    // Depth off again leaves the alpha test as it was.
    setDepthTest(false, false);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    glDisable(GL_ALPHA_TEST);
}

} // namespace
