/*
 * Holds the callbacks through which the menus reach players and screens set up elsewhere, with a
 * fallback for each empty one. A video or sequence that is not played goes straight on to done; a
 * screen without a hook is logged and gives false.
 */
#include "frontend/menu/front_end_hooks.h"

#include <cstdio>

#include "core/log.h"

namespace korv::frontend {

TFrontEndHooks FrontEndHooks;

namespace {

bool NotBuilt(const char* what) {
    DebugLog(1, std::string(what) + " is not built yet");
    std::printf("KorvFull: %s is not built yet.\n", what);
    std::fflush(stdout);
    return false;
}

} // namespace

void PlayVideoOrSkip(const std::string& file, const std::function<void()>& done) {
    // True means the player has accepted the video and the callback is left to it; calling done
    // here as well could continue twice.
    if (FrontEndHooks.PlayVideo && FrontEndHooks.PlayVideo(file, done)) return;
    DebugLog(1, "Video not played: " + file);
    done();
}

void PlaySequenceOrSkip(TSequenceForm form, const std::string& file, const std::function<void()>& done) {
    if (FrontEndHooks.PlaySequence && FrontEndHooks.PlaySequence(form, file, done)) return;
    DebugLog(1, "Sequence not played: " + file);
    done();
}

bool OpenMultiplayerScreen(const std::function<void()>& back) {
    return FrontEndHooks.OpenMultiplayer ? FrontEndHooks.OpenMultiplayer(back) : NotBuilt("The multiplayer start screen");
}

bool OpenOptionsDialog() {
    return FrontEndHooks.ShowOptions ? FrontEndHooks.ShowOptions() : NotBuilt("The options dialog");
}

bool OpenCredits(const std::function<void()>& back) {
    return FrontEndHooks.ShowCredits ? FrontEndHooks.ShowCredits(back) : NotBuilt("The credits screen");
}

} // namespace korv::frontend
