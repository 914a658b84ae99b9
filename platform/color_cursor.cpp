/*
 * Wraps SDL colour cursors in a handle that owns them, and holds the mutex that display.cpp also
 * takes while it shows a main-window frame, so that a cursor change and that present never
 * overlap. SDL cursor calls are made only while the video subsystem is up.
 */
#include "platform/color_cursor.h"

#include <SDL.h>

#include "platform/video_lock.h"

namespace korv::platform {

std::mutex& VideoLock() {
    static std::mutex lock;
    return lock;
}

struct TColorCursor {
    SDL_Cursor* cursor = nullptr;
};

TColorCursor* CreateColorCursor(const uint32_t* argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !argb || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
    // The surface only borrows argb; the finished cursor needs neither, so the caller may release
    // the pixels after the call.
    SDL_FreeSurface(s);
    if (!c) return nullptr;
    return new TColorCursor{c};
}

void SetColorCursor(TColorCursor* cursor) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    std::lock_guard<std::mutex> lock(VideoLock());
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(cursor->cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void FreeColorCursor(TColorCursor* cursor) {
    if (!cursor) return;
    // Shutting down SDL's video frees its cursors too, so afterwards only the handle is left to
    // delete.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(cursor->cursor);
    delete cursor;
}

} // namespace korv::platform
