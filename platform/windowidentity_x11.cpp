// The window's identity on X11: WM_CLASS, WM_CLIENT_MACHINE with _NET_WM_PID, and _NET_WM_ICON,
// set through Xlib on the window freeglut made.
#include "platform/windowidentity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
// res_name is the program's name, res_class its capitalised one: what StartupWMClass names.
char RESOURCE_NAME[] = "fumora";
char RESOURCE_CLASS[] = "Fumora";

// Appends one icon to the property's list: width, height, then a pixel per item as
// non-premultiplied ARGB. Xlib hands 32-bit properties over as longs, whatever their width.
bool appendIcon(const WindowIconFile& file, std::vector<unsigned long>& icon) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.bytes, file.size) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_ARGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    icon.push_back(image.width);
    icon.push_back(image.height);
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
        icon.push_back(static_cast<unsigned long>(pixels[at]) << 24 |
                       static_cast<unsigned long>(pixels[at + 1]) << 16 |
                       static_cast<unsigned long>(pixels[at + 2]) << 8 | pixels[at + 3]);
    }
    return true;
}

void setCardinals(Display* display, Window window, const char* name,
                  const std::vector<unsigned long>& values) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}
} // namespace

void identifyWindow() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return;
    }
    XClassHint classHint;
    classHint.res_name = RESOURCE_NAME;
    classHint.res_class = RESOURCE_CLASS;
    XSetClassHint(display, window, &classHint);

    // A process id means something only with the machine it runs on; freeglut names the
    // machine already, which is set here again for a GLUT that does not.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hostList[] = {host};
        XTextProperty machine;
        if (XStringListToTextProperty(hostList, 1, &machine) != 0) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    setCardinals(display, window, "_NET_WM_PID", {static_cast<unsigned long>(getpid())});

    std::vector<unsigned long> icon;
    for (std::size_t i = 0; i < WINDOW_ICON_FILE_COUNT; ++i) {
        appendIcon(WINDOW_ICON_FILES[i], icon);
    }
    if (!icon.empty()) {
        setCardinals(display, window, "_NET_WM_ICON", icon);
    }

    // freeglut maps the window before glutCreateWindow returns; a window manager that took it on
    // then saw no class. Withdrawn and mapped again, it is taken on afresh, with the class.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state != IsUnmapped) {
        XWithdrawWindow(display, window, DefaultScreen(display));
        XMapWindow(display, window);
    }
    XFlush(display);
}
