/*
 * Gathers values from globals all over the program into one report structure at the moment a
 * report is made. InstallErrorReportState stores a thread id and registers FillProgramReportState
 * as the hook. The hook fills the worker errors first, then compares the calling thread with the
 * stored id, and only on a match goes on to the mission, the switches and the services' callback.
 */
#include "frontend/error_report_state.h"

#include <atomic>

#include "core/cp1252.h"
#include "core/datasetup.h"
#include "core/errorreport.h"
#include "frontend/command_line.h"
#include "frontend/program_services.h"
#include "gameui/interface_kind.h"
#include "graphics/main_window.h"
#include "graphics/ui_params.h"
#include "script/builtins/dialogue_builtins.h"
#include "script/game_state.h"
#include "script/runtime.h"
#include "script/session_info.h"
#include "toolkit/error_slots.h"
#include "world/combat/damage.h"
#include "world/info/speaker_line.h"
#include "world/sides/sides.h"

namespace korv::frontend {

namespace {

// Atomic because the hook may read it on another thread than the one that stored it. Before the
// store it equals no running thread's id, so a report would stop after the error slots.
std::atomic<std::thread::id> g_mainThread;

void FillMissionState(TErrorReportState& s) {
    s.missionNumber = ScriptSession.mission_number;
    s.missionCampaign = ScriptSession.campaign_index;
    // The missions carry no table of short names: the mission's folder name stands for it.
    s.missionShortName = ScriptSession.mission_name;
    s.gameDifficulty = ScriptGameState.difficulty;
    s.ingameVideo = ScriptGameState.ingame_video;
    s.stopTalking = ScriptGameState.stop_talking;
    s.stopAction = ActionStopped;
    s.endOfMission = ScriptGameState.end_of_mission;
    s.endTheMissionAllowed = ScriptGameState.end_the_mission_allowed;
    s.dialogueSkipped = dialogue_skipped;
    const tspeakerstate& speaker = SpeakerState();
    s.lastTitleIdent = LastSpokenLineNumber;
    s.lastTitleUnit = speaker.face_speaker;
    s.lastTitleRadio = speaker.radio;
    s.lastTitle = Utf16ToCp1252(speaker.subtitle);
}

} // namespace

void FillProgramReportState(TErrorReportState& s) {
    // The slots are published atomically: any thread may read them.
    const TErrorSlot* slots[5] = {&MouseThreadError, &SoundThreadError, &MusicThreadError, &MasterServerThreadError,
                                  &MultiplayerError};
    // Entry 0 is the window procedure's error and the slots follow in array order,
    // MouseThreadError at 1 up to MultiplayerError at 5. An entry without a text stays as the
    // caller passed it.
    if (const auto text = RaisedWndProcError()) s.workerErrors[0] = *text;
    for (int i = 0; i < 5; ++i)
        if (const auto text = slots[i]->Text()) s.workerErrors[i + 1] = *text;
    // Code that reads unguarded globals belongs below this return.
    if (std::this_thread::get_id() != g_mainThread.load()) return;
    s.multiplayer = MultiplayerGame != 0;
    FillMissionState(s);
    s.godMode = GodMode;
    s.developerMode = StartupSettings.DeveloperMode;
    s.officialMod = ModIsOfficial;
    // The nation whose interface is shown (0: the menus' own).
    s.interfSide = gameui::IsAmerKind(InterfaceKind) ? 1 : gameui::IsArabKind(InterfaceKind) ? 2
                 : gameui::IsRusKind(InterfaceKind)  ? 3
                                                     : 0;
    // Runs last, so the callback receives the fields already filled.
    if (const auto multiplayer = ProgramServices().report_state) multiplayer(s);
}

void InstallErrorReportState(std::thread::id mainThread) {
    // Stored before the hook is registered, so the first report already finds the id.
    g_mainThread.store(mainThread);
    SetErrorReportStateHook(FillProgramReportState);
}

} // namespace korv::frontend
