#pragma once
// The session's campaign store behind the mission built-ins' store
// interface.
#include "script/builtins/campaign_store.h"

namespace korv::session {

class TSessionCampaignStore : public korv::TCampaignStore {
public:
    bool HasVariable(int32_t slot, const std::string& name) override;
    bool HasCharacters(int32_t slot, const std::string& name) override;
    int32_t CountCharacters(int32_t slot, const std::string& name) override;
    // Record k of the set, dead entries counted (as GetCampaignCharacter).
    bool GetCharacter(int32_t slot, const std::string& name, int32_t k, korv::TStoredCharacter& out) override;
    bool GetVariable(int32_t slot, const std::string& name, tvar& out) override;
    // Each character taken from a living human of the object table is stored
    // from the human itself (side, direction, letter, voice, frozen face); one
    // taken from a human that has died is left out.
    bool StoreCharacters(int32_t slot, const std::string& name, const std::vector<korv::TStoredCharacter>& set) override;
    bool StoreVariable(int32_t slot, const std::string& name, const tvar& value) override;
    bool DeleteCharacters(int32_t slot, const std::string& name) override;
    bool DeleteVariable(int32_t slot, const std::string& name) override;
    bool WriteCampaignFile(const std::string& path, std::string* why = nullptr) override;
};

// Installs the session's store for the built-ins (done once at start).
void InstallSessionCampaignStore();

} // namespace korv::session
