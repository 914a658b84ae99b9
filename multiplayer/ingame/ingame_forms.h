#pragma once
// The chat line ("ChatForm") and the diplomacy dialog ("DiplomacyForm",
// 512 x 212, centred) of a multiplayer game, made with the game screen and
// freed with it. InstallInGameForms puts them into the game screen's hooks
// (the program's start does it once).
namespace korv::multiplayer {

class TChatForm;
class TDiplomacyForm;

void CreateInGameForms();
void FreeInGameForms();
TChatForm* ChatForm();
TDiplomacyForm* DiplomacyForm();

void ShowChat();
// Modal: the side icons are made before the dialog shows and freed after it closed.
void ShowDiplomacy();
// The next showing lays both forms out again.
void ResetInGameLayouts();

void InstallInGameForms();

} // namespace korv::multiplayer
