#include "frontend/dialogs/dialog_sounds.h"

namespace korv::frontend {

namespace {
TDialogSounds silent;
TDialogSounds* sounds = &silent;
} // namespace

TDialogSounds& DialogSounds() { return *sounds; }
void SetDialogSounds(TDialogSounds* s) { sounds = s != nullptr ? s : &silent; }

} // namespace korv::frontend
