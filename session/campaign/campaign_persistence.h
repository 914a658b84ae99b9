#pragma once
// The campaign definitions, the save tree and the campaign store files as
// the session's starts and mission ends ask for them. Saves are numbered as
// campaign_tree.h numbers them; a number not in the tree raises where a
// save is needed.
#include "session/persistence_hooks.h"

namespace korv::session {

class TCampaignPersistence : public TPersistenceHooks {
public:
    void LoadCampaignDefinition(const std::string& side) override;
    // -1 for a name that is not in the tree.
    int32_t FindCampaignSave(const std::string& file) override;
    std::string CampaignSaveName(int32_t save) override;
    bool CampaignSaveHasParent(int32_t save) override;
    int32_t CampaignAnswerCount(int32_t save) override;
    // The debriefing kind is the campaign-table entry of the mission.
    TCampaignMission CampaignSaveMission(int32_t save, int32_t answer) override;
    int32_t FollowUpDebriefKind(int32_t save) override;
    int32_t CreateNextCampaignSave(const TNextCampaignSave& next) override;
    void DropCampaignSave(int32_t save) override;
    bool WriteNextMissionFile(int32_t save, int32_t follow_up, std::string* why = nullptr) override;
    void ClearCampaignStore(int32_t slot) override;
    void ReadCampaignFile(const std::string& path, int32_t slot) override;
    void CreateFolderPath(const std::string& path) override;
    // Saved games (saves/load_game.h).
    bool LinkSavePak(const std::string& name) override;
    void LoadSavedGameFiles(const std::string& name, bool linked) override;
    void UnlinkSavePak(const std::string& name) override;
    int32_t RestoredCampaignSave() override;
};

// Installs the campaign tree, the store and the saved games behind the
// session's persistence hooks and the session's store behind the mission
// built-ins.
void InstallCampaignPersistence();

} // namespace korv::session
