/*
 * Supplies the hook defaults that do real work, passing them on to the portrait, mission and sound
 * code, and keeps the pointer through which callers reach the active hooks.
 */
#include "world/objects/objmap_hooks.h"

#include "world/objects/face_human.h"
#include "world/objects/object_sound_hooks.h"
#include "world/objects/objects.h"
#include "world/objects/worldlinks.h"

namespace korv {

namespace {
TObjMapHooks g_none;
TObjMapHooks* g_hooks = &g_none;
} // namespace

void TObjMapHooks::CopyPortraitAsDead(const tclovek* dead, tclovek* copy) { CopyDeadFaceRecord(dead, copy); }
void TObjMapHooks::FreePortrait(tclovek* h) { DeletePortraitRecord(h->portrait); }
int32_t TObjMapHooks::CurrentMission() { return MissionNumber; }

void TObjMapHooks::VoiceBark(const tjednotka* speaker, int32_t bark) {
    ObjectSoundHooks().PlayExclamation(6, speaker, bark, 0, false);
}
void TObjMapHooks::StopObjectSounds(const tjednotka* o) { ObjectSoundHooks().StopObjectSounds(o); }

TObjMapHooks& ObjMapHooks() { return *g_hooks; }
// Only the pointer changes hands, so an installed object must outlive its use or be replaced
// first.
void SetObjMapHooks(TObjMapHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_none; }

} // namespace korv
