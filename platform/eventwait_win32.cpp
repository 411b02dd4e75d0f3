// Waiting for window events on Windows: on the thread's message queue, which GLUT empties.
#include "platform/eventwait.h"

#include <windows.h>

void waitForWindowEvents(int timeoutMs) {
    // MWMO_INPUTAVAILABLE: a message already in the queue ends the wait too, not only a new one.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}
