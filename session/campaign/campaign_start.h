#pragma once
// A campaign mission's share of the session: starting the mission that
// follows a campaign save, the stores read before a mission, and the files
// a victory leaves (a new campaign save, or the mission's output file).
#include <cstdint>
#include <string>

namespace korv::session {

// The answer chosen before the mission (1 when none), the campaign-table
// entry the debriefing reads, and the follow-up a script chose for the
// next mission (0 none; cleared once written).
extern int32_t BranchAnswer;
extern int32_t DebriefingMission;
extern int32_t VictoryFollowUp;

// Starts the mission that follows the save (a ".txt" name of the save
// tree) with the branch answer; without keep_answer the answer is clamped
// to the answers offered and kept as the branch answer. Raises when the
// save is not in the tree or leads to no mission.
void StartCampaignMission(const std::string& save_file_name, int32_t answer, bool keep_answer);
void RestartCampaignMission(const std::string& save_name, int32_t answer);

// Empties both store slots and fills them for the mission: slot 0 from the
// campaign input file, slot 1 from its campaign's Start.txt.
void ReadMissionCampaignStores();

// After a victory: with a current campaign save, a new save below it
// holding store slot 0 (and its .snm file when a script chose the next
// mission); else the mission's output file. False, with the reason in
// error, when a file could not be written; the old files then stay.
bool WriteVictoryCampaignFiles(std::string* error = nullptr);

} // namespace korv::session
