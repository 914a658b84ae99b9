#pragma once
// What the world model asks of the portrait code: the pictures of a human's
// portrait record (chosen by creation already), the darkened copy of a dead
// human's, and freeing. The answers are layered over a lower hook class (the
// sprite hooks of tools and tests, or the game's hook stack), so that its
// answers stay in place. Composing pictures draws no random number and
// changes nothing the simulation keeps.
#include "gameui/selection/selection_objmap_hooks.h"
#include "graphics/sprite_hooks.h"

namespace korv {

struct tlayer;

// While false, portraits get their pictures only when first shown
// (EnsurePortraitPictures); the records and their draws are the same.
extern bool ComposePortraitsAtCreation;

// The pictures of a new human's portrait (still, and the talking and
// blinking frames for the local side), when composing at creation.
void ComposeNewHumanPortrait(tclovek* h);
// The still of the darkened copy of a dead human's portrait.
void ComposeDeadCopyPortrait(tclovek* copy);

template <typename Base> class TPortraitHooksOver : public Base {
public:
    void BuildPortrait(tclovek* h) override {
        Base::BuildPortrait(h);
        ComposeNewHumanPortrait(h);
    }
    void CopyPortraitAsDead(const tclovek* dead, tclovek* copy) override {
        Base::CopyPortraitAsDead(dead, copy);
        ComposeDeadCopyPortrait(copy);
    }
};

// Over the sprite hooks, with the selection's answers (tools and tests).
using TPortraitObjMapHooks = TSelectionObjMapHooksOver<TPortraitHooksOver<TSpriteObjMapHooks>>;

// Composes the pictures of a human's portrait if it has none yet.
void EnsurePortraitPictures(tclovek* h);

// The 80 x 100 still portrait of a human for the face boxes, the info panel
// and the subtitles, composed on first use; nil for no human or a human
// without a portrait (no face data). The layer belongs to the portrait and
// lives until the human's portrait is freed or composed again.
const tlayer* HumanPortraitStill(tclovek* h);
// Draws that still at (0, 0) of target; false (target unchanged) when there
// is none.
bool DrawHumanPortrait(tclovek* h, tlayer* target);

// Installs the base services with these hooks over them.
void InstallPortraitHooks();

} // namespace korv
