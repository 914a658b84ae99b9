/*
 * Turns a script's mission result into an end kind, acts on that kind and releases the loaded
 * game. CheckMissionEnd asks the player or shows the debriefing and returns the kind; GameTick
 * stores it and calls FinishGame, which runs EndGame where the game is over. CheckSyncLost enters
 * the same path by writing a result list of its own. Dialogs, screens and view cleanup go through
 * the installed hooks, while the campaign save to continue from is shared with the code that
 * starts games.
 */
#include "session/mission_end.h"

#include <algorithm>
#include <cstdio>

#include "ai/mc_tasks.h"
#include "behaviour/sync_check.h"
#include "core/datasetup.h"
#include "core/lang.h"
#include "core/paklink.h"
#include "core/log.h"
#include "platform/codepage.h"
#include "script/areas.h"
#include "session/lockstep_hooks.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/objectives.h"
#include "script/program.h"
#include "script/session_info.h"
#include "script/world_names.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_description.h"
#include "session/persistence_hooks.h"
#include "session/script_text.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv::session {

void TMissionEndHooks::UnlinkMissionPak(const std::string& name) {
    if (GamePak) RemovePakFile(*GamePak, name);
}

void TMissionEndHooks::UnlinkMapDataPak() {
    // A reference to the context's own field, so clearing it makes a second call harmless.
    std::string& name = CurrentMission().map_data_pak;
    if (GamePak && !name.empty()) RemovePakFile(*GamePak, name);
    name.clear();
}


bool QuickRestartSaveExists = false;
bool QuickRestartSaveRequested = false;
// Filled by CheckMissionEnd from the script's choice and emptied once the victory's campaign files
// are written.
TVictoryOverride VictoryOverride;
bool MapLoaded = false;
int32_t LocalPlayerSlot = 0;

namespace {
TMissionEndHooks default_hooks;
TMissionEndHooks* hooks = &default_hooks;
// Keeps one failure from being dumped on every tick; it is cleared together with a failure that
// turns out harmless for this player.
bool desync_dumped = false;
constexpr int32_t kSyncLostWaitTicks = 100;
} // namespace

std::u16string TMissionEndHooks::Text(int32_t ident) { return TextById(ident); }

void TMissionEndHooks::ShowFailure(const std::u16string& text) {
    std::string line = platform::Utf16ToUtf8(text);
    // A bare CR would send a terminal back to the start of the line and let the rest overwrite it.
    for (char& c : line)
        if (c == '\r') c = ' ';
    std::fprintf(stderr, "KorvFull: %s\n", line.c_str());
    std::fflush(stderr);
}

std::u16string SaveFailureText(const std::string& why) {
    std::u16string text = hooks->Text(kTextSaveFailed);
    if (text.empty()) text = u"The game could not be saved.";
    // A lone CR breaks the line in the game's fonts (an LF would show).
    std::u16string reason = platform::Cp1252ToUtf16(why);
    std::erase(reason, u'\n');
    return text + u"\r" + reason;
}

void TMissionEndHooks::DumpDesyncLog() {
    if (OnDumpDesyncLog) OnDumpDesyncLog();
}

void SetMissionEndHooks(TMissionEndHooks* h) { hooks = h != nullptr ? h : &default_hooks; }
TMissionEndHooks& MissionEndHooks() { return *hooks; }

namespace {

// The line after the key line "| " + key; the first line when the key is
// missing; empty when the key line is the last.
std::u16string DefeatMessage(const std::string& key) {
    const TUnicodeStringList& texts = CurrentMission().texts;
    // The key "Lost" finds the line "| Lost", and the message is the line below it.
    const int32_t at = texts.IndexOf(u"| " + platform::Cp1252ToUtf16(key));
    std::u16string text;
    if (at < 0)
        text = texts.Count() > 0 ? texts.Get(0) : u"";
    else if (at + 1 < texts.Count())
        text = texts.Get(at + 1);
    // The tail follows as a new sentence: "Base lost" becomes "Base lost. " and the tail, and an
    // empty message becomes a lone full stop.
    if (text.empty() || text.back() != u'.') text += u'.';
    return text + u" " + hooks->Text(kTextDefeatTail);
}

constexpr int32_t kMaxMedals = 3;

// A victory's campaign files: inside a campaign the next save of the tree
// with the campaign store beside it (and the follow-up a script named);
// outside one the mission's output file, when it has one. False with the
// file and the reason when a file could not be written.
bool WriteVictoryFiles(std::string& why) {
    // Any save number from 0 up means a campaign is running; -1 leads to the output file, and an
    // empty output name leaves nothing to write and counts as success.
    if (CurrentCampaignSave >= 0) {
        TPersistenceHooks& tree = PersistenceHooks();
        TNextCampaignSave next;
        next.save = CurrentCampaignSave;
        next.answer = BranchAnswer;
        next.difficulty = ScriptGameState.difficulty;
        next.counts = !SavedAndLoaded;
        // The script's value is forced into 0 to 3: 5 gives 3 medals, -1 gives none.
        next.medals = std::clamp(var_to_int(ScriptGameState.gained_medals), 0, kMaxMedals);
        // The save is created before its files because their names come from its number; that is
        // why a failed write has to drop it again.
        const int32_t save = tree.CreateNextCampaignSave(next);
        const std::string folder = ProfileFolder() + "\\CampaignSaves\\";
        tree.CreateFolderPath(folder);
        const std::string file = folder + tree.CampaignSaveName(save) + ".txt";
        // Without its store file the new save could not start anything, and
        // without the .snm a script chose it would lead to the table's
        // follow-up after the next scan: either way it goes again and the
        // mission's own save stays the current one.
        const bool written = CampaignStore().WriteCampaignFile(file, &why) &&
                             (!VictoryOverride.set || tree.WriteNextMissionFile(save, VictoryOverride.follow_up, &why));
        if (!written) {
            tree.DropCampaignSave(save);
            DebugLog(1, "Campaign files of the victory not written: " + why);
            return false;
        }
        // Moved on only when everything is written, so after a failure the current save and the
        // script's follow-up both stand as before.
        CurrentCampaignSave = save;
        VictoryOverride = {};
    } else if (!CampaignOutputFile.empty()) {
        if (!CampaignStore().WriteCampaignFile(CampaignOutputFile, &why)) {
            DebugLog(1, "Campaign file of the victory not written: " + why);
            return false;
        }
    }
    return true;
}

} // namespace

void TMissionEndHooks::SetRefusalFlag() { PlayRejectSequence = true; }

int32_t CheckMissionEnd() {
    // A script's SetNextMission names the follow-up of its victory: it
    // becomes the victory override the campaign files are written with.
    if (ScriptSession.next_mission_chosen) {
        // Taken over before the result is looked at, so a script may choose the follow-up in an
        // earlier tick than the victory. Clearing the flag makes each choice count once.
        VictoryOverride = {true, ScriptSession.next_mission};
        ScriptSession.next_mission_chosen = false;
        ScriptSession.next_mission = 0;
    }
    const tvar& result = ScriptGameState.mission_result;
    // Returns 0, the game goes on, until the result is a list with at least one item. The first
    // item is the code, the optional second the key of the defeat text.
    if (result.kind != vk_list || result.small < 1) return 0;
    const tvar* items = list_items(result);
    int32_t code = var_to_int(items[0]);
    const std::string key = result.small > 1 ? var_to_string(items[1]) : std::string();
    if (code == -1) {
        std::vector<std::u16string> answers{hooks->Text(kTextRestart)};
        if (QuickRestartSaveExists) answers.push_back(hooks->Text(kTextQuickRestart));
        answers.push_back(hooks->Text(kTextLoad));
        answers.push_back(hooks->Text(kTextQuit));
        int32_t i = hooks->ShowQueryDialog(DefeatMessage(key), answers);
        // An answer outside the list, such as a dialog closed without a choice, counts as the last
        // one, which is to quit.
        if (i < 0 || i >= static_cast<int32_t>(answers.size())) i = static_cast<int32_t>(answers.size()) - 1;
        // With a quick-restart save the four answers give -1 to -4. Without it load is the second
        // answer and gives -2, which the next line moves to -3, and quit moves from -3 to -4, so
        // each code keeps its meaning for FinishGame.
        code = -(i + 1);
        if (!QuickRestartSaveExists && code < -1) --code;
        return code;
    }
    if (code == 1) {
        // The player learns of progress that was not kept before anything
        // moves on; the campaign's last save stays the current one.
        if (std::string why; !WriteVictoryFiles(why)) hooks->ShowFailure(SaveFailureText(why));
        // Opens after the files are written, so CurrentCampaignSave already names the new save if
        // that went well. Quitting gives -4, going on to the next mission 4, and any other answer
        // leaves 1.
        const int32_t r = hooks->ShowDebrief();
        if (r == kDebriefQuit) return -4;
        if (r == kDebriefNext || r == kDebriefNextToo) return 4;
        return 1;
    }
    // Other codes pass unchanged, among them the 10 that CheckSyncLost sets.
    return code;
}

void FinishGame() {
    const int32_t kind = ScriptGameState.end_of_mission;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case -4:
        hooks->HideGameScreen();
        if (kind == 2) hooks->SetRefusalFlag();
        if (kind == 3) hooks->SetDemoWonFlag();
        // Kind 1 only hides the game screen: the world stays loaded and the menus are not called
        // from here.
        if (kind != 1) {
            EndGame();
            hooks->ReturnToMenus();
        }
        break;
    case 4:
        // Has to come before the next mission starts, since EndGame tears down whatever map is
        // loaded at the time.
        EndGame();
        hooks->StartNextCampaignMission();
        hooks->GameScreenCommand(kDebriefNext);
        break;
    // The three defeat answers are handed to the game screen as commands, and nothing is released
    // here.
    case -1: hooks->GameScreenCommand(kTextRestart); break;
    case -2: hooks->GameScreenCommand(kTextQuickRestart); break;
    case -3: hooks->GameScreenCommand(kTextLoad); break;
    default: break;
    }
}

void EndGame() {
    // Makes repeated calls harmless: the flag falls on the last line, and without a loaded map
    // nothing is touched.
    if (!MapLoaded) return;
    // A longer hold that is already running is not cut short.
    if (MusicHold == 0) MusicHold = 1;
    hooks->StopAllSounds();
    SessionLive = false;
    SAIL_free_program();
    hooks->FreeSelectionGroups();
    DestroyAllObjects();
    hooks->FreeColorProfiles();
    hooks->FreeGameView();
    TPersistenceHooks& store = PersistenceHooks();
    // The victory's files are written in CheckMissionEnd, before FinishGame leads here, so
    // clearing the stores does not lose them.
    store.ClearCampaignStore(0);
    store.ClearCampaignStore(1);
    hooks->ClearGroundImageNames();
    free_unit_ident_list();
    ScriptGameState.ingame_video = false;
    korv::ResetMissionObjectives();
    hooks->FreeMissionObjectives();
    KillAllMcTasks();
    hooks->StopEnvSounds();
    DeleteAllAreas();
    hooks->TearDownGame();
    hooks->MarkSelectionChanged();
    TMissionContext& mission = CurrentMission();
    // Unlinked near the end, after the objects and the view are released. The emptied name keeps
    // the pak from being unlinked a second time.
    if (!mission.pak_name.empty()) {
        hooks->UnlinkMissionPak(mission.pak_name);
        mission.pak_name.clear();
    }
    hooks->UnlinkMapDataPak();
    ClearDisplayLines();
    MapLoaded = false;
}

bool SyncMajority(const uint8_t* reported, const uint32_t* values, const bool* present, int32_t slots,
                  uint32_t& winner) {
    // Finds the value reported by the largest group, which need not be more than half. Values 7,
    // 9, 9 give 9. In a tie the lowest slot wins, as a later group must be strictly larger: 7, 9
    // gives 7. Absent or silent slots do not vote, and with no votes the result is false and
    // winner is untouched.
    int32_t best = 0;
    for (int32_t i = 0; i < slots; ++i) {
        if (!present[i] || reported[i] == 0) continue;
        int32_t count = 0;
        for (int32_t j = 0; j < slots; ++j)
            if (present[j] && reported[j] != 0 && values[j] == values[i]) ++count;
        if (count > best) {
            best = count;
            winner = values[i];
        }
    }
    return best > 0;
}

void CheckSyncLost() {
    if (MultiplayerGame == 0) return;
    const tsyncrecord* r = SyncFailure();
    if (r == nullptr) return;
    if (!desync_dumped) {
        hooks->DumpDesyncLog();
        desync_dumped = true;
    }
    // Gives the other players' reports time to arrive: a failure at tick 400 is still waiting at
    // 500 and is decided at 501. The wait stands still while the action is stopped, because the
    // tick counter does.
    if (korv::GameTick - r->tick <= kSyncLostWaitTicks) return;
    // Slots beyond the player list stay absent, so stale reports in them cannot vote.
    bool present[kSyncSlots] = {};
    for (int32_t i = 0; i < kSyncSlots && i < static_cast<int32_t>(GamePlayers.size()); ++i)
        present[i] = GamePlayers[i].present;
    uint32_t winner = 0;
    const bool won = SyncMajority(r->reported, r->values, present, kSyncSlots, winner);
    // The range is tested first, since the slot is used as an index here and in the comparison
    // below.
    const bool own_reported = LocalPlayerSlot >= 0 && LocalPlayerSlot < kSyncSlots && r->reported[LocalPlayerSlot] != 0;
    // A player who agrees with the winning value plays on, and the failure is cleared so that a
    // later one is handled afresh. One who differs, or has no report of its own, loses the game.
    if (won && own_reported && r->values[LocalPlayerSlot] == winner) {
        ClearSyncFailure();
        desync_dumped = false;
        return;
    }
    // Replaces whatever result a script had set with the list [10]; this is the tick's last step,
    // so the next tick's CheckMissionEnd picks it up.
    set_var_empty_list(ScriptGameState.mission_result);
    list_append_int(ScriptGameState.mission_result, 10);
}

} // namespace korv::session
