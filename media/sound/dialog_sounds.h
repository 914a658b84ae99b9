#pragma once
// The sound layer's answers to the front-end's dialogs: the volumes, the
// music's volume and the dialogs' sample and medal sounds.
namespace korv {

void InstallDialogSounds();

} // namespace korv
