#pragma once
// The game session as the games started from the menus see it: the
// campaign operations reach the session's campaign tree and store, every
// start seeds the random streams as a developer run of the same mission
// does (so a game from the menu and its headless run agree tick by tick),
// and the end of a game goes to the OnGameReturn procedure the menus set.
#include "gameui/session_link.h"

namespace korv::frontend {

// The difficulty the campaign screen chose (1..3) for the next campaign
// mission; the start hands it to the mission's script state.
extern int32_t CampaignDifficulty;

class TMenuSessionLink : public gameui::TSessionLink {
public:
    void StartMission(const std::string& name) override;
    void StartCampaignMission(const std::string& save, int32_t answer, uint8_t flag) override;
    void LoadSavedGame(const std::string& name) override;
    int32_t FindCampaignSave(const std::string& name) override;
    std::string CampaignSaveMissionId(int32_t save, int32_t answer) override;
    int32_t CurrentCampaignSave() override;
    void SetCurrentCampaignSave(int32_t save) override;
    int32_t CurrentAnswer() override;
    std::string CampaignSideName() override;
    void LoadCampaignDefinition(const std::string& side) override;
    // The map of the multiplayer game the lobby starts (its loading picture's folder).
    std::string MultiplayerMapName() override;
    void GameReturn() override;
};

// Installs the link (KorvFull's menus).
void InstallMenuSessionLink();

} // namespace korv::frontend
