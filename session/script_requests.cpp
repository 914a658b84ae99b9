#include "session/script_requests.h"

#include "script/session_info.h"
#include "session/game_start.h"
#include "session/persistence_hooks.h"

namespace korv::session {

std::function<void()> QuitProgramHook;

namespace {

class TSessionScriptRequests : public TScriptSessionHooks {
public:
    // The next start reads the campaign store from the temporary file the
    // built-in wrote, and goes on with the campaign save now current.
    void RequestMapChange(const std::string& map) override {
        PendingMissionSwitch = map;
        StartFromCampaignInput = true;
        HandedOverCampaignSave =
            CurrentCampaignSave >= 0 ? PersistenceHooks().CampaignSaveName(CurrentCampaignSave) : std::string();
    }
    // The file the next start reads (StartMission with the campaign input).
    std::string CampaignTempFile() override { return session::CampaignTempFile(); }
    void QuitGame() override {
        if (QuitProgramHook) QuitProgramHook();
    }
};

} // namespace

void InstallScriptSessionHooks() {
    static TSessionScriptRequests requests;
    SetScriptSessionHooks(&requests);
}

std::string TakePendingMissionSwitch() {
    std::string map;
    map.swap(PendingMissionSwitch);
    return map;
}

} // namespace korv::session
