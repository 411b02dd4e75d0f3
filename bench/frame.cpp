// frame: one scene drawn by the game's display callback and by hand-written GL loops that draw
// the same quads, in the same order, with the same textures, colours, transforms, texture
// offsets and blending, alternated frame by frame.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/Camera.h"
#include "app/callbacks.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {
namespace {

// The letterboxed window: a fullscreen game on a 1920 by 1080 screen, whose 4:3 view of 1440 by
// 1080 has a band on either side.
constexpr int WIDE_WIDTH = 1920;
constexpr int WIDE_HEIGHT = 1080;
// How long a window system may take to give the window a size asked for.
constexpr double RESIZE_SECONDS = 30.0;

// The hand-written baseline: one record per quad the game draws, in the game's order.
struct Quad {
    GLuint texture;
    bool textured;
    bool blend;
    Color color;
    Vec3 position, pivot, scale;
    float angle;
    bool texTransform;
    Vec2 texOffset, texScale;
};

void record(std::vector<Quad>& quads, const Sprite& s) {
    if (s.hidden) {
        return;
    }
    const bool textured = s.texture != nullptr && s.texture->id != 0xFFFFFFFFu;
    quads.push_back({textured ? s.texture->id : 0u, textured, s.blend, s.color, s.position, s.pivot,
                     s.scale, s.angle, s.texTransform, s.texOffset, s.texScale});
}

std::vector<Quad> recordScene(const LiveMode& live) {
    std::vector<Quad> quads;
    record(quads, live.background);
    record(quads, live.cloudLayer);
    for (const auto& cloud : live.clouds) {
        record(quads, *cloud);
    }
    record(quads, live.player);
    for (const auto& chain : live.shots) {
        for (const Shot* s = chain.get(); s != nullptr; s = s->next.get()) {
            record(quads, *s);
        }
    }
    return quads;
}

// A sprite's calls around its quad: push, colour, translate, rotate, the pivot's translate,
// scale, and the texture matrix where it has one; then the pops that undo them.
void pushQuadTransform(const Quad& q) {
    glPushMatrix();
    glColor4f(q.color.r, q.color.g, q.color.b, q.color.a);
    glTranslatef(q.position.x, q.position.y, q.position.z);
    glRotatef(q.angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(q.pivot.x, q.pivot.y, q.pivot.z);
    glScalef(q.scale.x, q.scale.y, q.scale.z);
    if (q.texTransform) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(q.texOffset.u, q.texOffset.v, 0.0f);
        glScalef(q.texScale.u, q.texScale.v, 0.0f);
    }
}

void popQuadTransform(const Quad& q) {
    if (q.texTransform) {
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
}

// Plain immediate-mode GL: every state set for every quad, no display list, no caches.
void drawBaseline(const std::vector<Quad>& quads) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    for (const Quad& q : quads) {
        if (q.textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, q.texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        if (q.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        pushQuadTransform(q);
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-0.5f, -0.5f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(0.5f, -0.5f, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(0.5f, 0.5f, 0.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-0.5f, 0.5f, 0.0f);
        glEnd();
        popQuadTransform(q);
    }
    glPopMatrix();
    glutSwapBuffers();
}

// Texture and blend state as the loops below keep it: set only when a quad needs another, and
// unknown at the start of a frame, so the first quad sets both.
struct StateCache {
    int texturing = -1, blending = -1;
    GLuint bound = 0;

    bool differs(const Quad& q) const {
        return (q.textured ? 1 : 0) != texturing || (q.blend ? 1 : 0) != blending ||
               (q.textured && q.texture != bound);
    }

    void apply(const Quad& q) {
        const int wantTexturing = q.textured ? 1 : 0;
        const int wantBlending = q.blend ? 1 : 0;
        if (wantTexturing != texturing) {
            wantTexturing ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            texturing = wantTexturing;
        }
        if (q.textured && q.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, q.texture);
            bound = q.texture;
        }
        if (wantBlending != blending) {
            if (wantBlending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            blending = wantBlending;
        }
    }
};

// A quad's corner in the window's world units, with its texture coordinates.
struct Vertex {
    float s, t, x, y, z;
};

// The four corners of a quad computed on the CPU: the unit quad under the quad's scale, pivot,
// rotation and position, and its texture coordinates under its texture offset and scale.
void placeCorners(const Quad& q, Vertex* out) {
    constexpr double RADIANS_PER_DEGREE = 3.141592653589793 / 180.0;
    constexpr float CORNERS[4][4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f},
        {0.5f, -0.5f, 1.0f, 1.0f},
        {0.5f, 0.5f, 1.0f, 0.0f},
        {-0.5f, 0.5f, 0.0f, 0.0f},
    };
    const float c = static_cast<float>(std::cos(q.angle * RADIANS_PER_DEGREE));
    const float sn = static_cast<float>(std::sin(q.angle * RADIANS_PER_DEGREE));
    for (const auto& corner : CORNERS) {
        const float lx = q.pivot.x + q.scale.x * corner[0];
        const float ly = q.pivot.y + q.scale.y * corner[1];
        float s = corner[2], t = corner[3];
        if (q.texTransform) {
            s = s * q.texScale.u + q.texOffset.u;
            t = t * q.texScale.v + q.texOffset.v;
        }
        *out++ = {s, t, q.position.x + c * lx - sn * ly, q.position.y + sn * lx + c * ly,
                  q.position.z + q.pivot.z};
    }
}

// The careful hand-written loop: corners and texture coordinates computed on the CPU, texture
// and blend state changed only when they change, one glBegin/glEnd per run of quads that share
// them.
void drawCareful(const std::vector<Quad>& quads) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    StateCache state;
    bool open = false;
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const Quad& q : quads) {
        if (state.differs(q)) {
            if (open) {
                glEnd();
                open = false;
            }
            state.apply(q);
        }
        if (!open) {
            glBegin(GL_QUADS);
            open = true;
        }
        Vertex corners[4];
        placeCorners(q, corners);
        glColor4f(q.color.r, q.color.g, q.color.b, q.color.a);
        for (const Vertex& v : corners) {
            glTexCoord2f(v.s, v.t);
            glVertex3f(v.x, v.y, v.z);
        }
    }
    if (open) {
        glEnd();
    }
    glutSwapBuffers();
}

// The careful loop's corners and state changes, but one glDrawArrays for every quad, from one
// client-side array of the frame's corners: as many draws as the game makes (Mesa merges
// consecutive glBegin/glEnd pairs into one draw, so a glBegin/glEnd per quad would not be),
// which tells the cost of the draw count apart from the rest.
void drawOnePerQuad(const std::vector<Quad>& quads) {
    static std::vector<Vertex> corners;
    corners.resize(quads.size() * 4);
    for (size_t i = 0; i < quads.size(); ++i) {
        placeCorners(quads[i], &corners[i * 4]);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &corners[0].s);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &corners[0].x);
    StateCache state;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        if (state.differs(q)) {
            state.apply(q);
        }
        glColor4f(q.color.r, q.color.g, q.color.b, q.color.a);
        glDrawArrays(GL_QUADS, static_cast<GLint>(i * 4), 4);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glutSwapBuffers();
}

// The floor of the game's own design, written by hand: for every quad the calls a sprite makes
// (texture and blend through caches; push, colour through glColor, translate, rotate, the
// pivot's translate, scale, the texture matrix where the sprite has one, the shared unit-quad
// display list, pop), in a plain loop over the records, without the game's objects.
void drawDesign(const std::vector<Quad>& quads) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    StateCache state;
    for (const Quad& q : quads) {
        if (state.differs(q)) {
            state.apply(q);
        }
        pushQuadTransform(q);
        glCallList(UnitQuad);
        popQuadTransform(q);
    }
    glPopMatrix();
    glutSwapBuffers();
}

// Puts back the texture and blend state the sprite caches believe in, so the baseline's frame
// leaves the game's next frame exactly what the game's own last frame left it.
void restoreCachedState() {
    if (boundTexture == -1) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    }
    if (blendEnabled) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

// One scene drawn by the game's display callback and by the baselines, alternated frame by
// frame; each frame is clear, draw, swap and finish. The scene stays as it is: only drawing is
// measured here, the rules have their own benchmark. Prints its figures under the key prefix.
void measureScene(const char* key, int frames, int warmupFrames, FILE* csv) {
    const std::vector<Quad> quads = recordScene(liveMode);
    // The game skips the puffs that have faded out completely (opacity 0, blended), so the
    // baselines draw the same picture from the visible quads only; the plain baseline drawing
    // the faded ones too measures what skipping them saves.
    std::vector<Quad> visible;
    for (const Quad& q : quads) {
        if (!(q.blend && q.color.a <= 0.0f)) {
            visible.push_back(q);
        }
    }
    std::printf("result %s_quads %zu\n", key, quads.size());
    std::printf("result %s_visible_quads %zu\n", key, visible.size());

    struct Drawer {
        const char* key;
        std::function<void()> draw;
        std::vector<double> ms;
    };
    // In the order they alternate, which is also the order of their frames in a GL trace.
    std::vector<Drawer> drawers = {
        {"game", [] { onDisplay(); }, {}},
        {"design", [&] { drawDesign(visible); }, {}},
        {"careful", [&] { drawCareful(visible); }, {}},
        {"per_draw", [&] { drawOnePerQuad(visible); }, {}},
        {"plain", [&] { drawBaseline(visible); }, {}},
        {"with_faded", [&] { drawBaseline(quads); }, {}},
    };
    std::printf("result frame_drawers");
    for (const Drawer& d : drawers) {
        std::printf(" %s", d.key);
    }
    std::printf("\n");
    for (int i = 0; i < warmupFrames + frames; ++i) {
        for (Drawer& d : drawers) {
            const double t0 = seconds();
            d.draw();
            glFinish();
            if (i >= warmupFrames) {
                d.ms.push_back((seconds() - t0) * 1000.0);
            }
            glutMainLoopEvent();
        }
        // Untimed: the game's next frame finds the state its caches expect.
        restoreCachedState();
    }
    if (csv != nullptr) {
        std::fprintf(csv, "# %s: frame", key);
        for (const Drawer& d : drawers) {
            std::fprintf(csv, " %s_ms", d.key);
        }
        std::fprintf(csv, "\n");
        for (int i = 0; i < frames; ++i) {
            std::fprintf(csv, "%d", i);
            for (const Drawer& d : drawers) {
                std::fprintf(csv, " %.4f", d.ms[static_cast<size_t>(i)]);
            }
            std::fprintf(csv, "\n");
        }
        // Two blank lines: the next scene is the next gnuplot data block.
        std::fprintf(csv, "\n\n");
    }
    const double g50 = percentile(drawers[0].ms, 0.50), g99 = percentile(drawers[0].ms, 0.99);
    std::printf("result %s_game_p50_ms %.3f\n", key, g50);
    std::printf("result %s_game_p99_ms %.3f\n", key, g99);
    for (size_t d = 1; d < drawers.size(); ++d) {
        const char* name = drawers[d].key;
        const double p50 = percentile(drawers[d].ms, 0.50), p99 = percentile(drawers[d].ms, 0.99);
        std::printf("result %s_%s_p50_ms %.3f\n", key, name, p50);
        std::printf("result %s_%s_p99_ms %.3f\n", key, name, p99);
        std::printf("result %s_%s_p50_ratio %.3f\n", key, name, g50 / p50);
        std::printf("result %s_%s_p99_ratio %.3f\n", key, name, g99 / p99);
    }
}
// Gives the window a size through GLUT and waits until the camera has had it from the reshape.
void resizeWindow(int width, int height, bool fullscreen) {
    mainCamera.fullscreen = fullscreen;
    glutReshapeWindow(width, height);
    const double deadline = seconds() + RESIZE_SECONDS;
    while (mainCamera.windowWidth != width || mainCamera.windowHeight != height) {
        if (seconds() > deadline) {
            fail("the window did not take the size asked for");
        }
        glutMainLoopEvent();
    }
}

// The scene in a letterboxed window, drawn by the game (the bands' clear, then the view's) and
// by the game's drawing with the view's clear alone: the same window, the same swap of the
// whole window, only the bands left out. Alternated frame by frame.
void measureLetterbox(int frames, int warmupFrames) {
    resizeWindow(WIDE_WIDTH, WIDE_HEIGHT, true);
    if (!mainCamera.letterboxed()) {
        fail("the wide window is not letterboxed");
    }
    const ViewRect view = mainCamera.viewRect();
    std::printf("result letterbox_window %dx%d\n", WIDE_WIDTH, WIDE_HEIGHT);
    std::printf("result letterbox_view %dx%d\n", view.w, view.h);
    std::vector<double> game, viewOnly;
    const auto drawViewOnly = [&view] {
        glViewport(view.x, view.y, view.w, view.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, view.w, view.h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glPushMatrix();
        currentState->draw();
        glPopMatrix();
        glutSwapBuffers();
    };
    for (int i = 0; i < warmupFrames + frames; ++i) {
        for (const bool bands : {true, false}) {
            const double t0 = seconds();
            bands ? onDisplay() : drawViewOnly();
            glFinish();
            if (i >= warmupFrames) {
                (bands ? game : viewOnly).push_back((seconds() - t0) * 1000.0);
            }
            glutMainLoopEvent();
        }
    }
    const double g50 = percentile(game, 0.5), v50 = percentile(viewOnly, 0.5);
    std::printf("result letterbox_game_p50_ms %.3f\n", g50);
    std::printf("result letterbox_view_only_p50_ms %.3f\n", v50);
    std::printf("result letterbox_p50_ratio %.3f\n", g50 / v50);
    resizeWindow(800, 600, false);
}
} // namespace

// frame: today's busiest moment of play, in the game's window and (with `letterbox`) in a
// letterboxed fullscreen window, then the hardest scene the rules allow, each drawn by the game
// and by every baseline.
int frameBenchmark(int frames, int warmupFrames, const char* csvPath, bool letterbox) {
    openWindow();
    reachBusiestState();
    FILE* csv = nullptr;
    if (csvPath != nullptr && (csv = std::fopen(csvPath, "w")) == nullptr) {
        fail("cannot write the frame-time file");
    }
    measureScene("busiest", frames, warmupFrames, csv);
    if (letterbox) {
        measureLetterbox(frames, warmupFrames);
    }
    buildHardestScene();
    measureScene("hardest", frames, warmupFrames, csv);
    if (csv != nullptr) {
        std::fclose(csv);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("result lp_num_threads %s\n", threads != nullptr ? threads : "default");
    return 0;
}

} // namespace bench
