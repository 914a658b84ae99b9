#pragma once
// What the unit pass and the unit update ask of the parts around them: the
// interface and the sound (selection leader, single selection, refresh
// flags, hints, barks, log lines, small explosions, remembered crates) and
// the stages that later parts of the unit behaviour fill in (the order
// executor, the end of an activity, the work steps, the animals, the
// weapon step, the time lapse). With nothing installed nothing is shown and
// every stage does nothing; time is never frozen.
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;

class TUnitInterfaceHooks {
public:
    virtual ~TUnitInterfaceHooks() = default;
    // Selection: the leader and the single selection (nil for none).
    virtual tjednotka* SelectionLeader() { return nullptr; }
    virtual tjednotka* SingleSelection() { return nullptr; }
    virtual void SetSelectionLeader(tjednotka* /*o*/) {}
    virtual void SetSingleSelection(tjednotka* /*o*/) {}
    virtual void ChooseSelectionLeader() {}
    virtual void SetUnitSelected(tjednotka* /*o*/, bool /*selected*/) {}
    // Command panel refresh of a selected unit.
    virtual void RefreshCommandPanel() {}
    // The game screen rebuilds its lists of units (a unit changed sides).
    virtual void RefreshUnitLists() {}
    // Statistics and hints: the side history samples, an event added to a
    // side's newest sample, and an object replaced in (nil: removed from) a
    // side's lists.
    virtual void RecordSideHistory() {}
    virtual void AddHistoryEvent(int32_t /*kind*/, int32_t /*side*/, int32_t /*value*/) {}
    virtual void ReplaceInSideList(int32_t /*side*/, const tjednotka* /*old*/, const tjednotka* /*repl*/) {}
    // The portrait picture kept under an object number follows it to its new one.
    virtual void MovePortraitImage(int32_t /*old_number*/, int32_t /*new_number*/) {}
    virtual bool CommonHintShown(int32_t /*hint*/) { return true; }
    virtual void ShowCommonHint(int32_t /*hint*/) {}
    // A vehicle or turret of the local side got a weapon: its hint, once.
    virtual void ShowWeaponHint(int32_t /*weapon*/) {}
    // A building finished a construction, an upgrade or a research: the
    // parts a selected factory offers are made again.
    virtual void RefreshFactoryChoices() {}
    virtual void ShowGameHint(int32_t /*text_id*/, int32_t /*ms*/, int32_t /*kind*/, int32_t /*unit*/) {}
    // Barks of a unit: exclamation number, event, the "say it" flag and the
    // order letter an order acknowledgement (exclamation 1) is for. The
    // sound questions go to the object sound hooks by default.
    virtual void PlayExclamation(const tjednotka* o, int32_t exclamation, int32_t event, bool say, char letter = 0);
    virtual void PlayDetectionSound();
    // A refused order (a full building, a failed jump) flashes the object's
    // face for a while, a failed payment for a second longer; a finished
    // construction, research or production flashes it in its own colour
    // (stamps of the interface's clock; never read by the simulation).
    virtual void StampRefusal(tjednotka* /*o*/) {}
    virtual void StampUnpaid(tjednotka* /*o*/) {}
    virtual void StampFinished(tjednotka* /*o*/) {}
    // A log line: a language text, ": " and a name when one is given.
    virtual void AddLogMessage(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/, int32_t /*text_id*/,
                               const std::string& /*name*/) {}
    virtual std::string CharacterName(const tjednotka* /*o*/) { return {}; }
    virtual void AddSmallExplosion(int32_t /*x*/, int32_t /*y*/, bool /*audible*/) {}
    // The sound of a creature's or a human's nature (a consumed occupant).
    virtual void PlayNatureSound(const tjednotka* o);
    virtual void RememberCrate(const tjednotka* /*o*/) {}
    // Smoke of a damaged vehicle: setting and one step of its particles.
    virtual void SetVehicleSmoke(tjednotka* /*v*/, int32_t /*setting*/) {}
    virtual void AdvanceSmoke(tjednotka* /*v*/) {}
};

class TUnitStageHooks {
public:
    virtual ~TUnitStageHooks() = default;
    // Time lapse: whether the object's time advances by `ticks` this tick.
    virtual bool AdvanceObjectTime(tjednotka* /*o*/, int32_t /*ticks*/) { return true; }
    virtual void ExecuteOrders(tjednotka* /*o*/) {}
    virtual void FinishActivity(tjednotka* /*o*/) {}
    // The animals' own behaviour (class 12, mount, 14, 18).
    virtual void ApemanBehaviour(tjednotka* /*o*/) {}
    virtual void MastodonBehaviour(tjednotka* /*o*/) {}
    virtual void TigerBehaviour(tjednotka* /*o*/) {}
    virtual void BirdBehaviour(tjednotka* /*o*/) {}
    // Work steps of the activities.
    virtual void HealStep(tjednotka* /*healer*/, tjednotka* /*target*/) {}
    virtual void RepairVehicleStep(tjednotka* /*o*/, tjednotka* /*target*/) {}
    virtual void ConstructStep(tjednotka* /*mason*/, tjednotka* /*building*/) {}
    virtual void RepairBuildingStep(tjednotka* /*o*/, tjednotka* /*target*/) {}
    virtual void FinishTrainingStep(tjednotka* /*occupant*/) {}
    virtual void ProduceStep(tjednotka* /*occupant*/, tjednotka* /*building*/, bool /*quiet*/) {}
    virtual void ResearchStep(tjednotka* /*scientist*/, tjednotka* /*lab*/) {}
    virtual bool FinishVehicleProduction(tjednotka* /*factory*/) { return false; }
    // The weapon step of one object and the fuel use of a vehicle are
    // called by the weapon pass; target choice and firing come later.
    virtual void WeaponStep(tjednotka* /*o*/, bool /*choose_targets*/) {}
};

TUnitInterfaceHooks& UnitInterfaceHooks();
void SetUnitInterfaceHooks(TUnitInterfaceHooks* hooks);
namespace unit_hooks_detail {
extern TUnitStageHooks* stage_hooks; // never nil: SetUnitStageHooks puts the defaults back
} // namespace unit_hooks_detail
// Asked several times for every unit in every tick: inline.
inline TUnitStageHooks& UnitStageHooks() { return *unit_hooks_detail::stage_hooks; }
void SetUnitStageHooks(TUnitStageHooks* hooks);

} // namespace korv
