/*
 * Holds the one sound layer that dialogs reach, through a pointer that is never null.
 */
#include "frontend/dialogs/dialog_sounds.h"

#include "session/game_tick.h"

namespace korv::frontend {

namespace {
TDialogSounds silent;
TDialogSounds* sounds = &silent;
} // namespace

TDialogSounds& DialogSounds() { return *sounds; }
// Nothing here owns the object, so install another or null before destroying it.
void SetDialogSounds(TDialogSounds* s) { sounds = s != nullptr ? s : &silent; }

void ReleaseNamedMusicTrack() {
    if (session::MusicHold > 0 && sounds->MusicMood() == 5) sounds->SetMusicMood(0);
}

} // namespace korv::frontend
