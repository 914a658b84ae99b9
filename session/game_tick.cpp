/*
 * Runs the simulation tick as a chain of calls on one replaceable steps object, whose defaults
 * forward to the libraries or to the installed sound object. GameTick feeds itself through shared
 * state: the mission-end code it stores in ScriptGameState stops further checks until something
 * sets it back to 0, and the sync check at its end may leave a mission result that the next tick's
 * mission-end check reads. Clock readings taken along the way go to the tick meter and pace the
 * order cursor.
 */
#include "session/game_tick.h"

#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/unit_pass.h"
#include "platform/sync.h"
#include "script/game_state.h"
#include "script/runtime.h"
#include "session/dying_units.h"
#include "session/game_options.h"
#include "session/lockstep_hooks.h"
#include "session/mission_end.h"
#include "session/saves/save_game.h"
#include "session/script_text.h"
#include "session/tick_meter.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/combat/wounds.h"
#include "world/info/speaker_line.h"
#include "world/map/ground.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv::session {

// Counts down once a tick, also while the action is stopped. EndGame raises a 0 to 1, so that the
// next tick brings the forced music update.
int16_t MusicHold = 0;
uint32_t LastOrderCursorMs = 0;

namespace {
TGameTickSteps default_steps;
// Neither this pointer nor tick_sounds is ever null, because the setters put the default object in
// place of null. The installed object is not owned and must outlive its use here.
TGameTickSteps* steps = &default_steps;
TTickSounds silent_sounds;
TTickSounds* tick_sounds = &silent_sounds;
} // namespace

void SetTickSounds(TTickSounds* s) { tick_sounds = s != nullptr ? s : &silent_sounds; }
TTickSounds& TickSounds() { return *tick_sounds; }

void SetGameTickSteps(TGameTickSteps* s) { steps = s != nullptr ? s : &default_steps; }
TGameTickSteps& GameTickSteps() { return *steps; }

uint32_t TGameTickSteps::Now() { return platform::TickCount(); }
void TGameTickSteps::MeterNewColumn() { TickMeter.NewColumn(); }
void TGameTickSteps::MeterAdd(int32_t series, uint32_t ms) { TickMeter.Add(series, ms); }
// The namespace must be spelled out here and in the forwarders below: inside the class the bare
// name means the method, which would call itself without end.
void TGameTickSteps::ApplyGameOptions() { session::ApplyGameOptions(); }
void TGameTickSteps::ZeroOrderTimes() { SearchMarkingMs = SearchExpansionMs = 0; }
uint32_t TGameTickSteps::OrderTime(int32_t part) { return part == 0 ? SearchMarkingMs : SearchExpansionMs; }
void TGameTickSteps::RunScripts() { SAIL_run_tick(); }
void TGameTickSteps::UpdateMcTasks() { korv::UpdateMcTasks(); }
int32_t TGameTickSteps::CheckMissionEnd() { return session::CheckMissionEnd(); }
void TGameTickSteps::FinishGame() { session::FinishGame(); }
void TGameTickSteps::PumpCommandQueue() { korv::PumpCommandQueue(); }
void TGameTickSteps::RegrowGround() { RegrowGroundStep(); }
void TGameTickSteps::UpdateAllUnits() { korv::UpdateAllUnits(); }
void TGameTickSteps::CountDownMines() { korv::CountDownMines(); }
void TGameTickSteps::ProcessPendingImpacts() { korv::ProcessPendingImpacts(); }
void TGameTickSteps::UpdateWoundsAndDeaths() { korv::UpdateWoundsAndDeaths(); }
void TGameTickSteps::AgeRemains() { korv::AgeRemains(); }
void TGameTickSteps::DecaySideAttackMemory() { korv::DecaySideAttackMemory(); }
void TGameTickSteps::ExpireTemporarySights() { korv::ExpireTemporarySights(); }
void TGameTickSteps::ProcessDyingUnits() { session::ProcessDyingUnits(); }
void TGameTickSteps::UpdateScriptDisplayLines() { session::UpdateScriptDisplayLines(); }
// A failure leaves QuickRestartSaveExists as it was, so CheckMissionEnd goes on offering an
// earlier quick restart after a defeat.
void TGameTickSteps::SaveQuickRestart() {
    std::string why;
    if (session::SaveQuickRestart(&why)) QuickRestartSaveExists = true;
    else MissionEndHooks().ShowFailure(SaveFailureText(why));
}
void TGameTickSteps::DesyncTick() {
    if (OnDesyncTick) OnDesyncTick();
}
void TGameTickSteps::CheckSyncLost() { session::CheckSyncLost(); }
void TGameTickSteps::UpdateSpeakerLine() { korv::UpdateSpeakerLine(); }

void GameTick() {
    // The steps object is fetched once, so one installed during a tick takes over at the next, and
    // the old one must live until this tick ends.
    TGameTickSteps& s = *steps;
    // 1. The tick meter's new column.
    s.MeterNewColumn();
    const uint32_t t0 = s.Now();
    // 2. The options take effect on the tick that starts with the counter at 1.
    if (korv::GameTick == 1) s.ApplyGameOptions();
    // 3. Scripts, then the AI tasks unless the action is stopped.
    s.RunScripts();
    if (!ActionStopped) s.UpdateMcTasks();
    s.MeterAdd(0, s.Now() - t0);
    // 4.
    const uint32_t t1 = s.Now();
    // Zeroed also when the unit pass will not run, so that a stopped tick does not show the totals
    // of an earlier one.
    s.ZeroOrderTimes();
    // 5. Music hold.
    if (MusicHold > 0) {
        // With a hold of 3 the ticks leave 2, 1 and 0, and the third one forces the music update.
        const int16_t was = MusicHold--;
        if (was == 1) s.UpdateMusic(true);
    }
    // 6. A skipped dialogue is forgotten once no scene holds it.
    if (dialogue_skipped && !ScriptGameState.ingame_video && !ActionStopped) dialogue_skipped = false;
    // 7. The mission end: a finished game runs nothing more in this tick.
    if (ScriptGameState.end_of_mission == 0) {
        // Stored before FinishGame, which takes the end kind from there and not from a parameter.
        ScriptGameState.end_of_mission = s.CheckMissionEnd();
        if (ScriptGameState.end_of_mission != 0) {
            s.FinishGame();
            return;
        }
    }
    // 8. Commands are pumped also while the action is stopped.
    s.PumpCommandQueue();
    // 9. The simulation proper.
    if (!ActionStopped) {
        // Counted before the steps below, so they see the new number. The ground regrows at 5, 10,
        // 15 and so on, and a stopped action holds the count still.
        ++korv::GameTick;
        if (korv::GameTick % 5 == 0) s.RegrowGround();
        s.UpdateWind();
        const uint32_t now = s.Now();
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x22 it
        // gives 50, and the cursor is refreshed.
        if (now - LastOrderCursorMs >= kOrderCursorMs) {
            s.UpdateOrderCursor();
            LastOrderCursorMs = now;
        }
        s.UpdateAllUnits();
        s.CountDownMines();
        s.ProcessPendingImpacts();
        s.UpdateWoundsAndDeaths();
        s.AgeRemains();
        s.TickViewEffects();
        s.DecaySideAttackMemory();
        s.ExpireTemporarySights();
        s.PlayEnvironmentSounds();
        s.ProcessDyingUnits();
    }
    // 10.
    s.UpdateScriptDisplayLines();
    // 11. The meter's remaining series.
    const uint32_t order0 = s.OrderTime(0), order1 = s.OrderTime(1);
    // The order parts are measured apart; the rest never reads below 0.
    const uint32_t spent = s.Now() - t1, orders = order0 + order1;
    // With 3 ms spent and 5 ms of orders a plain unsigned difference would be 4294967294; the
    // meter gets 0.
    s.MeterAdd(1, spent > orders ? spent - orders : 0);
    // The part numbers and the series cross over: expansion, part 1, goes to series 2 and marking,
    // part 0, to series 3.
    s.MeterAdd(2, order1);
    s.MeterAdd(3, order0);
    if (QuickRestartSaveRequested) {
        // Cleared before the attempt, so that a failing save is reported once and not tried again
        // on each tick.
        QuickRestartSaveRequested = false;
        s.SaveQuickRestart();
    }
    // 12.
    s.DesyncTick();
    s.CheckSyncLost();
}

} // namespace korv::session
