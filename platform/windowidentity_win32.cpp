// What Windows knows the game's window by: its program. The icon is the exe's own resource
// (assets/windows/fumora.rc.in), which freeglut's window class takes by the name GLUT_ICON, and
// the taskbar groups windows by the program that opened them, so nothing is left to set here.
#include "platform/windowidentity.h"

void identifyWindow() {}
