#pragma once
// What a start asks of the campaign save tree, the campaign store files and
// the saved games, which live above the session's own start routines.
// Until their owners install theirs, asking for a campaign mission or a
// saved game raises a clear error (kNoCampaigns, kNoSavedGames) and the
// campaign store files are left alone.
#include <cstdint>
#include <string>

namespace korv::session {

inline constexpr char kNoCampaigns[] = "Campaign missions are not available: no campaign save tree is installed";
inline constexpr char kNoSavedGames[] = "Saved games are not available: no saved-game reader is installed";

// The campaign table entry a save leads to with an answer.
struct TCampaignMission {
    std::string map_name;  // the folder below "Missions\__<side>\"
    int32_t debrief_kind = 0;
};

// What a victory in a campaign adds to the save tree.
struct TNextCampaignSave {
    int32_t save = -1;       // the current save
    int32_t answer = 1;
    int32_t difficulty = 0;
    bool counts = true;      // false when the game came from a user's saved game
    int32_t medals = 0;      // 0..3
};

class TPersistenceHooks {
public:
    virtual ~TPersistenceHooks() = default;
    // Campaign definitions and the save tree (saves are numbered, -1 none).
    virtual void LoadCampaignDefinition(const std::string& side);
    virtual int32_t FindCampaignSave(const std::string& file);
    virtual std::string CampaignSaveName(int32_t /*save*/) { return {}; }
    virtual bool CampaignSaveHasParent(int32_t /*save*/) { return false; }
    // How many answers the campaign table offers at the save's mission.
    virtual int32_t CampaignAnswerCount(int32_t /*save*/) { return 0; }
    virtual TCampaignMission CampaignSaveMission(int32_t save, int32_t answer);
    // The debriefing kind of the first follow-up of the save's mission.
    virtual int32_t FollowUpDebriefKind(int32_t /*save*/) { return 0; }
    // A victory's new save below the current one; its number.
    virtual int32_t CreateNextCampaignSave(const TNextCampaignSave& next);
    // A new save whose store file could not be written leaves the tree again.
    virtual void DropCampaignSave(int32_t /*save*/) {}
    // The follow-up k (1-based) of the save's mission becomes its next
    // mission, written beside the save (".snm"); false when the file could
    // not be written (the old file, if any, stays), with the file and the
    // reason in why.
    virtual bool WriteNextMissionFile(int32_t /*save*/, int32_t /*follow_up*/, std::string* /*why*/ = nullptr) {
        return true;
    }
    // The campaign store's slots and files.
    virtual void ClearCampaignStore(int32_t /*slot*/) {}
    virtual void ReadCampaignFile(const std::string& /*path*/, int32_t /*slot*/) {}
    virtual void CreateFolderPath(const std::string& /*path*/) {}
    // Saved games: the save's pak linked into the game pak (true when it
    // exists), the save's files read, the pak unlinked again.
    virtual bool LinkSavePak(const std::string& /*name*/) { return false; }
    virtual void LoadSavedGameFiles(const std::string& name, bool linked);
    virtual void UnlinkSavePak(const std::string& /*name*/) {}
    // The campaign save a loaded game restored, -1 none.
    virtual int32_t RestoredCampaignSave() { return -1; }
};
void SetPersistenceHooks(TPersistenceHooks* hooks);
TPersistenceHooks& PersistenceHooks();

} // namespace korv::session
