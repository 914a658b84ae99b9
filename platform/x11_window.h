#pragma once
// What SDL leaves undone on an X server without a window manager: nobody
// acts on the request for a full-screen window, so SDL takes the window for
// the display's size while it keeps the size it had. Here the window is
// moved over the display, and back, by hand.
struct SDL_Window;

namespace korv::platform {

// True when the window lives on an X server that has no window manager
// running (no _NET_SUPPORTING_WM_CHECK window on the root).
bool X11WithoutWindowManager(SDL_Window* window);
// Moves and sizes the window's X window to the rectangle (screen pixels).
void X11PlaceWindow(SDL_Window* window, int x, int y, int width, int height);

} // namespace korv::platform
