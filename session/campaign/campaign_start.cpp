// Starting campaign missions and the campaign files around them.
#include "session/campaign/campaign_start.h"

#include "core/datafile.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "session/mission_description.h"

namespace korv::session {

// Carries a campaign mission from the save it follows to the files its victory leaves.
// StartCampaignMission finds the save, sets the input file and loads the mission;
// ReadMissionCampaignStores fills the store slots from that input file; WriteVictoryCampaignFiles
// writes slot 0 under a new save and makes it the current one. BranchAnswer and VictoryFollowUp
// hold the choices that decide which mission comes next.
int32_t BranchAnswer = 1;
int32_t DebriefingMission = 0;
int32_t VictoryFollowUp = 0;

namespace {
constexpr int32_t kPhasePrepare = 434, kPhaseStarted = 435;

bool HasPrefixNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if ((text[i] & ~0x20) != (prefix[i] & ~0x20)) return false;
    return true;
}

// Clears Starting on every way out of the start, including the errors raised on the way.
struct TStarting {
    TStarting() { Starting = true; }
    ~TStarting() { Starting = false; }
};
} // namespace

void StartCampaignMission(const std::string& save_file_name, int32_t answer, bool keep_answer) {
    TStarting starting;
    // The first two characters of the save's name give its side. The table is loaded again only
    // when none is loaded or the side differs, and must be in place before the missions are looked
    // up below.
    if (Campaign.name.empty() || !HasPrefixNoCase(save_file_name, CampaignSide))
        LoadCampaignDefinition(save_file_name.substr(0, 2));
    ResetGameState();
    tcampsave* save = FindCampaignSave(save_file_name);
    if (save == nullptr) throw Error("Campaign save " + save_file_name + " not found");
    CurrentCampaignSave = save;
    // A save with a parent has a store file of its own; a root begins from the campaign's
    // Start.txt.
    if (save->parent != nullptr) CampaignInputFile = CampaignSavesFolder() + save_file_name;
    else CampaignInputFile = ResolveDataPath("Campaigns\\") + CampaignSide + "\\Start.txt";
    CampaignOutputFile.clear();
    // With 3 answers offered, 5 becomes 3 and 0 becomes 1; with none offered, 5 stays 5. When
    // keep_answer is set, the answer is used as given and BranchAnswer is not changed.
    if (!keep_answer) {
        const int32_t offered =
            save->mission > 0 && save->mission <= kCampaignMissions ? Campaign.missions[save->mission].follow_count : 0;
        if (answer <= 0) answer = 1;
        else if (offered > 0 && answer > offered) answer = offered;
        BranchAnswer = answer;
    }
    const int32_t mission = CampaignSaveMission(*save, answer);
    if (mission < 1 || mission > kCampaignMissions || Campaign.missions[mission].map.empty())
        throw Error("Campaign save " + save_file_name + " leads to no mission");
    DebriefingMission = mission;
    LoadMission("__" + CampaignSide + "\\" + Campaign.missions[mission].map, true);
    SessionStartHooks().LoadingPhase(kPhasePrepare);
    ResetMissionRunState();
    SessionStartHooks().ClearShotEffects();
    PrepareMissionRun();
    SessionStartHooks().LoadingPhase(kPhaseStarted);
}

void RestartCampaignMission(const std::string& save_name, int32_t answer) {
    StartCampaignMission(save_name + ".txt", answer, false);
}

void ReadMissionCampaignStores() {
    ClearCampaignStore(1);
    ClearCampaignStore(0);
    if (!CampaignInputFile.empty()) ReadCampaignFile(CampaignInputFile, 0);
    // The campaign is taken from the current mission, so that must be loaded first; without a
    // campaign slot 1 stays empty.
    const int32_t c = CurrentMission().campaign;
    if (c > 0) ReadCampaignFile(std::string("Campaigns\\") + CampaignName(c) + "\\Start.txt", 1);
}

bool WriteVictoryCampaignFiles(std::string* error) {
    if (CurrentCampaignSave != nullptr) {
        int32_t medals = var_to_int(ScriptGameState.gained_medals);
        // Brought into 0..3: 5 medals count as 3, and -1 as 0.
        medals = medals < 0 ? 0 : (medals > 3 ? 3 : medals);
        tcampsave* made = CreateNextCampaignSave(*CurrentCampaignSave, BranchAnswer, ScriptGameState.difficulty, 0,
                                                 SavedAndLoaded ? 0 : 1, medals);
        const std::string base = CampaignSavesFolder() + made->name;
        if (!WriteCampaignFile(base + ".txt", 0, true, error)) {
            tcampsave* undo = made;
            DeleteCampaignSave(undo); // no file of it was written
            return false;
        }
        // Moved on only after the store is written, so a failure leaves the session on the old
        // save.
        CurrentCampaignSave = made;
        if (VictoryFollowUp > 0) {
            const int32_t k = VictoryFollowUp;
            // Cleared before the write, so that the choice cannot carry over to a later mission
            // even when it is out of range or the write fails.
            VictoryFollowUp = 0;
            if (made->mission >= 0 && made->mission <= kCampaignMissions && k <= 4) {
                made->next_override = Campaign.missions[made->mission].follow[k];
                if (!WriteNextMissionFile(base + ".snm", made->next_override)) {
                    if (error) *error = "Cannot write " + base + ".snm";
                    return false;
                }
            }
        }
        return true;
    }
    // Reached only without a campaign save; with no output file either, there is nothing to write
    // and that is a success.
    if (!CampaignOutputFile.empty()) return WriteCampaignFile(CampaignOutputFile, 0, true, error);
    return true;
}

} // namespace korv::session
