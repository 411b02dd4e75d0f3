// The fair start-up baseline: the game's window and render state, and its first picture.
//
// What any program that shows the splash must do: open the same window (display mode, size,
// caption), set the same projection and fixed state, decode the same "./img/splash.jpg" through
// DevIL, upload it, and draw it as one blended, textured quad before the first swap. Written as
// a careful engineer would, with nothing else linked in: no sound library, no game objects.
#include <GL/freeglut.h>
#include <IL/il.h>

namespace {
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr double LOGICAL_WIDTH = 800.0;
constexpr double LOGICAL_HEIGHT = 600.0;
constexpr double DEPTH_RANGE = 100.0;
constexpr float CAMERA_DEPTH = -50.0f;
constexpr float PICTURE_HALF = 400.0f; // the splash is a square as wide as the logical view
constexpr char SPLASH[] = "./img/splash.jpg";

GLuint splash = 0;

// The game's camera: a 4:3 window, the logical 800 by 600 view centred, y up.
void reshape(int w, int h) {
    if (w < 1 || h < 1) {
        return;
    }
    const int h43 = static_cast<int>(w * 0.75);
    glViewport(0, 0, w, h43);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h43, 0.0, DEPTH_RANGE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<float>(w / 2), static_cast<float>(h43 / 2), CAMERA_DEPTH);
    glScalef(static_cast<float>(w / LOGICAL_WIDTH), static_cast<float>(h43 / LOGICAL_HEIGHT), 1.0f);
}

void loadSplash() {
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (ilLoadImage(SPLASH)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &splash);
        glBindTexture(GL_TEXTURE_2D, splash);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        glTexImage2D(GL_TEXTURE_2D, 0, format == IL_RGBA ? GL_RGBA : GL_RGB,
                     ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), 0,
                     static_cast<GLenum>(format), static_cast<GLenum>(ilGetInteger(IL_IMAGE_TYPE)),
                     ilGetData());
    }
    ilDeleteImages(1, &image);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, splash);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-PICTURE_HALF, -PICTURE_HALF);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(PICTURE_HALF, -PICTURE_HALF);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(PICTURE_HALF, PICTURE_HALF);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-PICTURE_HALF, PICTURE_HALF);
    glEnd();
    glutSwapBuffers();
}
} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow("Fumora");
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);
    loadSplash();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    glutMainLoop();
    return 0;
}
