/* The web figures' baseline: the least an emscripten GLUT page does to show frames, drawing a
 * given number of textured quads (the first argument, 1 by default) on the same GL emulation the
 * game uses, one draw for each frame the browser shows. */
#include <GL/glut.h>
#include <stdlib.h>

static int quads = 1;

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < quads; ++i) {
        const float x = (float)(i % 10) / 5.0f - 1.0f;
        const float y = (float)(i / 10 % 10) / 5.0f - 1.0f;
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(x, y, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(x + 0.4f, y, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(x + 0.4f, y + 0.4f, 0.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(x, y + 0.4f, 0.0f);
        glEnd();
    }
    glutSwapBuffers();
}

static void idle(void) {
    glutPostRedisplay();
}

int main(int argc, char** argv) {
    static unsigned char pixels[64 * 64 * 4];
    GLuint texture;
    quads = argc > 1 ? atoi(argv[1]) : 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(800, 600);
    glutCreateWindow("minimal");
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        pixels[i] = (unsigned char)(i * 7);
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
