// The save tree and the campaign store behind the session's persistence hooks.
#include "session/campaign/campaign_persistence.h"

#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "platform/error.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_seam.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/saves/load_game.h"

namespace korv::session {

namespace {

// Turns the session's persistence calls, which name saves by number, into calls on the campaign
// tree, table and store, which work on nodes and slots. Simple questions about a number not in the
// tree get an empty, false or zero answer, while operations that need the save raise through
// SaveOrRaise. Many methods share their name with a free function, so the session:: prefix is
// needed to reach that function instead of the method itself. The object holds no data of its own.
TCampaignPersistence installed;

tcampsave& SaveOrRaise(int32_t save) {
    tcampsave* node = CampaignSaveByNumber(save);
    if (node == nullptr) throw Error("Campaign save " + std::to_string(save) + " is not in the save tree");
    return *node;
}

// Table entries count from 1; mission 0 or less is no index to look up.
bool InTable(int32_t mission) { return mission >= 1 && mission <= kCampaignMissions; }

} // namespace

void TCampaignPersistence::LoadCampaignDefinition(const std::string& side) { session::LoadCampaignDefinition(side); }

int32_t TCampaignPersistence::FindCampaignSave(const std::string& file) {
    return CampaignSaveNumber(session::FindCampaignSave(file));
}

std::string TCampaignPersistence::CampaignSaveName(int32_t save) {
    const tcampsave* node = CampaignSaveByNumber(save);
    return node != nullptr ? node->name : std::string();
}

// False both for a root of the tree and for a number that is not in it.
bool TCampaignPersistence::CampaignSaveHasParent(int32_t save) {
    const tcampsave* node = CampaignSaveByNumber(save);
    return node != nullptr && node->parent != nullptr;
}

// The range test comes before the table access, so a node without a valid mission offers 0
// answers.
int32_t TCampaignPersistence::CampaignAnswerCount(int32_t save) {
    const tcampsave* node = CampaignSaveByNumber(save);
    return node != nullptr && InTable(node->mission) ? Campaign.missions[node->mission].follow_count : 0;
}

TCampaignMission TCampaignPersistence::CampaignSaveMission(int32_t save, int32_t answer) {
    const tcampsave& node = SaveOrRaise(save);
    const int32_t mission = session::CampaignSaveMission(node, answer);
    // The order matters: the map name may be read only once the number is known to be in the
    // table. An entry with an empty map counts as no mission.
    if (!InTable(mission) || Campaign.missions[mission].map.empty())
        throw Error("Campaign save " + node.name + " leads to no mission");
    return {Campaign.missions[mission].map, mission};
}

// Asks for the mission behind answer 1, whatever was chosen, and does not check it against the
// table.
int32_t TCampaignPersistence::FollowUpDebriefKind(int32_t save) {
    const tcampsave* node = CampaignSaveByNumber(save);
    return node != nullptr ? session::CampaignSaveMission(*node, 1) : 0;
}

int32_t TCampaignPersistence::CreateNextCampaignSave(const TNextCampaignSave& next) {
    tcampsave& parent = SaveOrRaise(next.save);
    return CampaignSaveNumber(session::CreateNextCampaignSave(parent, next.answer, next.difficulty, 0,
                                                              next.counts ? 1 : 0, next.medals));
}

void TCampaignPersistence::DropCampaignSave(int32_t save) {
    tcampsave* node = CampaignSaveByNumber(save);
    DeleteCampaignSave(node);
}

bool TCampaignPersistence::WriteNextMissionFile(int32_t save, int32_t follow_up, std::string* why) {
    tcampsave& node = SaveOrRaise(save);
    // Nothing to write counts as success: follow_up 0 returns true without a file, and so does 5,
    // since follow-ups run from 1 to 4.
    if (!InTable(node.mission) || follow_up < 1 || follow_up > 4) return true;
    const int32_t next = Campaign.missions[node.mission].follow[follow_up];
    const std::string path = CampaignSavesFolder() + node.name + ".snm";
    if (!session::WriteNextMissionFile(path, next, why)) {
        DebugLog(1, "Cannot write " + path);
        return false;
    }
    // Set only after the file is written, so a failed write leaves the node's next mission as it
    // was.
    node.next_override = next;
    return true;
}

void TCampaignPersistence::ClearCampaignStore(int32_t slot) { session::ClearCampaignStore(slot); }

void TCampaignPersistence::ReadCampaignFile(const std::string& path, int32_t slot) {
    session::ReadCampaignFile(path, slot);
}

bool TCampaignPersistence::LinkSavePak(const std::string& name) { return session::LinkSavePak(name); }
void TCampaignPersistence::LoadSavedGameFiles(const std::string& name, bool linked) {
    session::LoadSavedGameFiles(name, linked);
}
void TCampaignPersistence::UnlinkSavePak(const std::string&) { session::UnlinkSavePak(); }
int32_t TCampaignPersistence::RestoredCampaignSave() { return session::RestoredCampaignSave(); }

void TCampaignPersistence::CreateFolderPath(const std::string& path) {
    std::error_code ec;
    // The error code form keeps a failure from raising; it is not reported to the caller.
    std::filesystem::create_directories(CampaignDiskPath(path), ec);
}

void InstallCampaignPersistence() {
    SetPersistenceHooks(&installed);
    InstallSessionCampaignStore();
    InstallSavedGames();
}

} // namespace korv::session
