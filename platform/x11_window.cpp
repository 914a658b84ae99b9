/*
 * Reaches the X display and window behind an SDL window and talks to them through Xlib; X11Of
 * guards both entry points, so a null window or another video backend gives false or does nothing.
 */
#include "platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korv::platform {
namespace {

bool X11Of(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

bool X11WithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return false;
    ::Display* display = info.info.x11.display;
    // True looks the atom up without creating it; 0 means the server does not know the name, so no
    // manager can have set it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return true;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                       &format, &items, &after, &data);
    const bool managed = got == Success && type == XA_WINDOW && items == 1 && data != nullptr;
    if (data != nullptr) XFree(data);
    return !managed;
}

void X11PlaceWindow(SDL_Window* window, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info) || width <= 0 || height <= 0) return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XRaiseWindow(info.info.x11.display, info.info.x11.window);
    // Xlib buffers requests, so without this the move could wait for a later call.
    XFlush(info.info.x11.display);
}

} // namespace korv::platform
