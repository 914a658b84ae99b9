#pragma once
// What the world model asks of the portrait code: the pictures of a human's
// portrait record (chosen by creation already), the darkened copy of a dead
// human's, and freeing. Installed over the world's base services and the
// display's sprite hooks, which it derives from.
#include "graphics/sprite_hooks.h"

namespace korv {

// While false, portraits get their pictures only when first shown
// (EnsurePortraitPictures); the records and their draws are the same.
extern bool ComposePortraitsAtCreation;

class TPortraitObjMapHooks : public TSpriteObjMapHooks {
public:
    void BuildPortrait(tclovek* h) override;
    void CopyPortraitAsDead(const tclovek* dead, tclovek* copy) override;
    void FreePortrait(tclovek* h) override;
    // The selection lets go of a destroyed object and of the pending order.
    void ObjectDestroyed(const tjednotka* o) override;
    void ResetOrderMode() override;
};

// Composes the pictures of a human's portrait if it has none yet.
void EnsurePortraitPictures(tclovek* h);

// Installs the base services with these hooks over them.
void InstallPortraitHooks();

} // namespace korv
