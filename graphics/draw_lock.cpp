/*
 * Wraps one recursive mutex, built on first use; every LockDraw needs its own UnlockDraw on the
 * same thread.
 */
#include "graphics/draw_lock.h"

#include <mutex>

namespace korv {

namespace {
std::recursive_mutex& DrawMutex() {
    static std::recursive_mutex m;
    return m;
}
} // namespace

void LockDraw() { DrawMutex().lock(); }
void UnlockDraw() { DrawMutex().unlock(); }

} // namespace korv
