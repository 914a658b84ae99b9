#pragma once
// What creating, placing, destroying and seeing objects asks of the parts
// above the world model: the view (fog objects, warp effects, redraws), the
// sound (voice barks), the interface (portraits, names, messages, hints,
// selection), the unit behaviour (references, make-way links, steps, mines)
// and the later world parts (bases, links, time-lapse fields, remains,
// marks, derived parameters and experience). Each owner installs its answer
// at start-up; with nothing installed every call does nothing visible and
// every question gets the "none" answer.
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;
struct tclovek;
struct tenvelement;

class TObjMapHooks {
public:
    virtual ~TObjMapHooks() = default;

    // --- View ---
    // Removes the remembered fog objects covering the hex; whether there was one.
    virtual bool RemoveFogObjectsAt(int32_t /*x*/, int32_t /*y*/) { return false; }
    // Remembers the object's current state under the fog for the local player.
    virtual void RememberUnderFog(const tjednotka* /*o*/) {}
    // Removes the fog objects under a building's footprint.
    virtual void RemoveFogObjectsUnder(const tjednotka* /*o*/) {}
    virtual void ClearFogObjects() {}
    // The hex must be drawn again for the local player.
    virtual void RedrawHex(int32_t /*x*/, int32_t /*y*/) {}
    virtual void RefreshGroundSpots(int32_t /*x*/, int32_t /*y*/) {}
    virtual void ClearGroundSpots() {}
    // Warp effect of kind 1 (leaving) or 2 (arriving) at a hex.
    virtual void AddWarpEffect(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual void StartSmokeTrail(tjednotka* /*vehicle*/) {}
    // The object leaves the map view (and every effect that follows it).
    virtual void DropFromMapView(const tjednotka* /*o*/) {}
    // Sprites and palettes of an object (graphics); presentation only.
    virtual void LoadObjectSprites(tjednotka* /*o*/) {}
    // The object's pictures take the colours of a side: its own after a
    // change of side, crew or driver; a tamed animal its holder's.
    virtual void RecolourToSide(tjednotka* /*o*/, int32_t /*side*/) {}
    virtual void FreeObjectPalettes(tjednotka* /*o*/) {}
    // An environment element's two pictures (both of the given name), the
    // sprites of its set and element, and freeing both pictures again.
    virtual void MakeEnvElementPictures(tenvelement* /*e*/, const std::string& /*name*/) {}
    virtual void LoadEnvironmentSprites(tenvelement* /*e*/) {}
    virtual void FreeEnvElementPictures(tenvelement* /*e*/) {}
    // The link beam between two objects (the lower-numbered first) appears
    // or goes from the map view.
    virtual void ShowLinkBeam(const tjednotka* /*a*/, const tjednotka* /*b*/) {}
    virtual void HideLinkBeam(const tjednotka* /*a*/, const tjednotka* /*b*/) {}

    // --- Sound ---
    // A spotting bark (event 24..27) and the end of an object's sounds; by
    // default the object sound hooks answer (object_sound_hooks.h).
    virtual void VoiceBark(const tjednotka* speaker, int32_t bark);
    virtual void StopObjectSounds(const tjednotka* o);

    // --- Interface ---
    // A message-log entry of a kind with flags at a hex: a language text,
    // optionally followed by ": " and a name.
    virtual void AddLogMessage(int32_t /*kind*/, int32_t /*flags*/, int32_t /*x*/, int32_t /*y*/, int32_t /*text_id*/,
                               const std::string& /*name*/) {}
    virtual void ShowGameHint(int32_t /*text_id*/, int32_t /*ms*/) {}
    // Makes the pictures of a human's portrait record, which creation has
    // chosen already (the record, its shade colours and face code belong to
    // the simulation; the pictures do not).
    virtual void BuildPortrait(tclovek* /*h*/) {}
    // Drops the cached portrait image of an object number.
    virtual void DropPortraitImage(int32_t /*number*/) {}
    // Gives the dead-unit copy a copy of the dead human's portrait, marked
    // as dead; frees a human's portrait when its record goes (and clears
    // the reference). The defaults copy and free the record alone.
    virtual void CopyPortraitAsDead(const tclovek* dead, tclovek* copy);
    virtual void FreePortrait(tclovek* h);
    // Called by destroy_unit with every object it destroys (selection leader).
    virtual void ObjectDestroyed(const tjednotka* /*o*/) {}
    // The interface's pending order list and order mode.
    virtual bool HasPendingList() { return false; }
    virtual void ClearPendingList() {}
    virtual void ResetOrderMode() {}
    virtual void MakeSelectionConsistent() {}

    // --- Unit behaviour ---
    // Every reference to the object in placed table objects becomes nil.
    virtual void ReplaceUnitReferences(tjednotka* /*o*/) {}
    // Make-way requests the object issued or obeys.
    virtual void ClearUnitLinks(tjednotka* /*o*/) {}
    // Sets up the step or turn activity put into the object's activity field.
    virtual void StartNextStep(tjednotka* /*o*/) {}
    // Removes a laid charge mark (index into the map marks).
    virtual void RemoveMine(int32_t /*mark*/) {}
    // Order primitives for the combat rules: finish the head order, clear
    // the list, replace it by one order of a code, put an order of a code
    // first; drop references to the object except orders whose code is in
    // `keep`; a fallen human drops into a neighbouring hex; a human takes a
    // vehicle over for its side; the carried cargo is put down as crates.
    virtual void FinishOrder(tjednotka* /*o*/) {}
    virtual void ClearOrders(tjednotka* /*o*/) {}
    virtual void ReplaceOrdersBy(tjednotka* /*o*/, char /*code*/) {}
    virtual void InsertOrderFirst(tjednotka* /*o*/, char /*code*/) {}
    virtual void ReplaceUnitReferencesExcept(tjednotka* o, const char* /*keep*/) { ReplaceUnitReferences(o); }
    virtual void FallToNeighbourHex(tclovek* /*h*/) {}
    virtual void ChangeUnitSide(tjednotka* /*owner*/, tjednotka* /*o*/) {}
    virtual void DropCargo(tjednotka* /*o*/) {}
    // Whether the head order is an attack order ('A' or '|') and every
    // following one is too.
    virtual bool OnlyAttackOrders(const tjednotka* /*o*/) { return false; }

    // --- Later world parts ---
    // Time-lapse field of a weapon-49 object follows it; drop it.
    virtual void MoveTimeLapseField(tjednotka* /*o*/) {}
    virtual void DropTimeLapseField(tjednotka* /*o*/) {}
    // After a recalculation: a weapon-10 object is relinked into its group,
    // a weapon-49 object has its time-lapse field refreshed. A tower's field
    // follows its base's power: whether it is on, and removing it and
    // placing it again.
    virtual void LinkWeapon10Group(tjednotka* /*o*/) {}
    virtual void RefreshTimeLapseField(tjednotka* /*o*/) {}
    virtual bool TimeLapseFieldOn(const tjednotka* /*o*/) { return false; }
    virtual void ResyncTimeLapseField(tjednotka* /*o*/) {}
    // Every time-lapse field goes (its upgrade changed).
    virtual void ClearTimeLapseField() {}
    // Link beams of a weapon-10 object, remote-control links.
    virtual void DropLinkBeams(tjednotka* /*o*/) {}
    virtual void UnlinkRemoteVehicle(tjednotka* /*v*/) {}
    virtual void UnlinkControlledVehicles(tjednotka* /*h*/) {}
    virtual void RemoveTeleportExitMark(tjednotka* /*b*/) {}
    // Derived parameters (speed, defence, sight, ...) and experience.
    virtual void RecalcParameters(tjednotka* /*o*/) {}
    virtual void DeriveSkillsFromExperience(tclovek* /*h*/) {}
    virtual void DeriveExperienceFromSkills(tclovek* /*h*/) {}
    virtual void AwardMissionExperience(tclovek* /*h*/, int32_t /*from_mission*/) {}
    // Bases: a new base for a depot (returns its number), recalculation,
    // dissolving the base of a depot, relinking factory extensions.
    virtual int16_t CreateBaseForDepot(tjednotka* /*b*/) { return 0; }
    virtual void RecalculateBases() {}
    virtual void DissolveBaseOf(tjednotka* /*b*/) {}
    virtual void RelinkExtensions(int32_t /*side*/) {}
    // The factory an extension of a kind links to: 0 when there is none;
    // else its position and facing replace the wanted ones and the answer is
    // 1, or 2 when that factory is of class 3 and one of its five extension
    // slots already holds the kind.
    virtual int32_t FindExtensionPlace(int32_t /*kind*/, int32_t /*side*/, int32_t& /*x*/, int32_t& /*y*/,
                                       int32_t& /*dir*/) {
        return 0;
    }
    // Whether a resource source (1 oil, 2 siberium) is at the hex for a side
    // (side -1: any side).
    virtual bool HasResourceSource(int32_t /*kind*/, int32_t /*side*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // A viewer of a slot with a detect level sees a hex: when the hex holds
    // a resource source mark of a kind at most the level that the slot has
    // not detected yet, it counts as detected and its kind (1 or 2) is the
    // answer; otherwise 0.
    virtual int32_t DetectResourceSource(int32_t /*slot*/, int32_t /*x*/, int32_t /*y*/, int32_t /*level*/) { return 0; }
    // The remains and the battle flags on the map all go (end of a mission);
    // the defaults empty the combat rules' lists.
    virtual void RemoveAllRemains();
    virtual void RemoveAllBattleFlags();
    // Drops n special crates at a hex.
    virtual void DropSpecialCrates(int32_t /*n*/, int32_t /*x*/, int32_t /*y*/) {}
    // Number of the mission being played (the world's MissionNumber) and its
    // experience limit value; a negative value sets no limit.
    virtual int32_t CurrentMission();
    virtual int32_t MissionLimitValue() { return -1; }
};

// The installed hooks (never nil: a default that does nothing stands in).
TObjMapHooks& ObjMapHooks();
// Installs hooks; nil goes back to the default. The caller keeps ownership.
void SetObjMapHooks(TObjMapHooks* hooks);

} // namespace korv
