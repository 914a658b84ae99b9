#pragma once
// One game tick of a running game, in its fixed order: the script machine
// and (unless the action is stopped) the AI tasks; the music hold; the
// mission-end check, after which a finished game runs nothing more in the
// tick; the command queue, also while the action is stopped; then, unless
// stopped, the tick counter with the regrowth of the ground, the wind, the
// order cursor, the per-unit pass and the world's timed work; last the
// script display lines and the synchronisation steps.
//
// Every step goes through TGameTickSteps, so that the order stands in one
// place: the default steps call the simulation libraries below the session
// and leave the steps of the parts above it (wind, view effects, sounds,
// order cursor, desync log) to hooks that do nothing until their owners
// install them.
//
// The session lives in its own namespace: the world model keeps the tick
// counter under the name of the tick itself (korv::GameTick).
#include <cstdint>

namespace korv::session {

// The sound's share of the tick: the music director and the environment
// sounds. The steps' defaults answer through it, so steps installed over
// them (the game screen's) keep the sound. Presentation only.
class TTickSounds {
public:
    virtual ~TTickSounds() = default;
    virtual void UpdateMusic(bool /*forced*/) {}
    virtual void PlayEnvironmentSounds() {}
};
// Null restores the silent default.
void SetTickSounds(TTickSounds* sounds);
TTickSounds& TickSounds();

class TGameTickSteps {
public:
    virtual ~TGameTickSteps() = default;
    // Milliseconds of the system clock, for the tick meter and the order
    // cursor only: no simulation state depends on it.
    virtual uint32_t Now();
    // The session's tick meter (tick_meter.h).
    virtual void MeterNewColumn();
    virtual void MeterAdd(int32_t series, uint32_t ms);
    virtual void ApplyGameOptions();
    virtual void RunScripts();
    virtual void UpdateMcTasks();
    virtual void ZeroOrderTimes();
    // The two order-execution totals the per-unit pass measured this tick:
    // part 0 the searches' goal marking, part 1 their expansion.
    virtual uint32_t OrderTime(int32_t part);
    virtual void UpdateMusic(bool forced) { TickSounds().UpdateMusic(forced); }
    virtual int32_t CheckMissionEnd();
    virtual void FinishGame();
    virtual void PumpCommandQueue();
    virtual void RegrowGround();
    virtual void UpdateWind() {}
    virtual void UpdateOrderCursor() {}
    virtual void UpdateAllUnits();
    virtual void CountDownMines();
    virtual void ProcessPendingImpacts();
    virtual void UpdateWoundsAndDeaths();
    virtual void AgeRemains();
    virtual void TickViewEffects() {}
    virtual void DecaySideAttackMemory();
    virtual void ExpireTemporarySights();
    virtual void PlayEnvironmentSounds() { TickSounds().PlayEnvironmentSounds(); }
    virtual void ProcessDyingUnits();
    virtual void UpdateScriptDisplayLines();
    // The quick-restart save the scripts asked for in this tick; one that
    // fails is shown to the player (ShowFailure of the mission end's hooks)
    // and the previous one, if any, stays.
    virtual void SaveQuickRestart();
    // The desync instruments' hook (lockstep_hooks.h), when installed.
    virtual void DesyncTick();
    virtual void CheckSyncLost();
    // Frame work outside the tick.
    virtual void UpdateSpeakerLine();
    virtual void DrawGameView() {}
};

// The steps GameTick uses; null restores the default steps.
void SetGameTickSteps(TGameTickSteps* steps);
TGameTickSteps& GameTickSteps();

// Session state the tick keeps.
extern int16_t MusicHold;          // ticks the game music stays off
extern uint32_t LastOrderCursorMs; // last order-cursor refresh (system clock)
constexpr uint32_t kOrderCursorMs = 50;

void GameTick();

// One frame of game-side work outside the tick loop: the view's animation
// clock, the order cursor (shared 50 ms clock with the tick), the command
// queue, the speaker line, the map view and one step of a scripted camera
// move.
extern uint32_t ViewAnimClock; // milliseconds div 30
void GameFrameStep();

} // namespace korv::session
