/*
 * Decides when a human's portrait gets its pictures: at creation, when the flag allows it, or on
 * first use through EnsurePortraitPictures. Both ways lead to Compose, which adapts the record to
 * the viewer, loads the images and then generates the still and, if wanted, the frames.
 */
#include "gameui/portrait_hooks.h"

#include "graphics/ui_params.h"
#include "gameui/portrait_composer.h"
#include "gameui/portrait_creation.h"
#include "world/objects/face_human.h"
#include "world/objects/objects.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"

namespace korv {

bool ComposePortraitsAtCreation = true;

namespace {

void Compose(tclovek* h, bool animations) {
    TXichtPortret* p = h->portrait;
    if (p == nullptr || p->type == nullptr) return;
    // The background and the animal head follow the viewer's interface.
    SetPortraitBackground(p, h->importance >= 100, InterfaceKind, false);
    const int32_t ct = RuleClassType(h->class_);
    if (ct == 7 || ct == 8) SetAnimalFace(p, h->class_, InterfaceKind, false);
    // Loading comes after the background and head are set, because those calls do not reload
    // pictures themselves.
    LoadAllImages(*p);
    // Has to be set before GenerujPortret, which reads it when it finishes the still.
    p->darken = h->dead_unit != 0;
    GenerujPortret(*p);
    if (animations) {
        LoadAllAnimImages(*p);
        GenerateAnimations(*p);
    }
}

} // namespace

void EnsurePortraitPictures(tclovek* h) {
    if (h == nullptr || h->portrait == nullptr) return;
    const auto* c = dynamic_cast<const TPortraitComposer*>(h->portrait->pictures.get());
    // An existing still is kept as it is. Frames are made just for a living human of the local
    // side.
    if (c == nullptr || !c->still) Compose(h, h->side == LocalSide && h->dead_unit == 0);
}

void ComposeNewHumanPortrait(tclovek* h) {
    if (ComposePortraitsAtCreation) Compose(h, h->side == LocalSide);
}

void ComposeDeadCopyPortrait(tclovek* copy) {
    if (copy->portrait == nullptr || !ComposePortraitsAtCreation) return;
    // The record is used as copied: neither the background, the animal head nor the darken flag is
    // set again here.
    LoadAllImages(*copy->portrait);
    GenerujPortret(*copy->portrait);
}

const tlayer* HumanPortraitStill(tclovek* h) {
    EnsurePortraitPictures(h);
    if (h == nullptr || h->portrait == nullptr) return nullptr;
    const auto* c = dynamic_cast<const TPortraitComposer*>(h->portrait->pictures.get());
    // Can still be null after the attempt above, for instance when the portrait has no type.
    return c != nullptr ? c->still.get() : nullptr;
}

bool DrawHumanPortrait(tclovek* h, tlayer* target) {
    if (target == nullptr || HumanPortraitStill(h) == nullptr) return false;
    DrawPortrait(*h->portrait, target);
    return true;
}

void InstallPortraitHooks() {
    // Static, so the address handed over stays valid after this function returns.
    static TPortraitObjMapHooks hooks;
    InstallBaseServices();
    SetObjMapHooks(&hooks);
}

} // namespace korv
