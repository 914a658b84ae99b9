/*
 * Keeps the one hooks pointer every PersistenceHooks() call goes through, and gives the base class
 * its throwing defaults for campaign and saved-game requests.
 */
#include "session/persistence_hooks.h"

#include "platform/error.h"

namespace korv::session {

namespace {
TPersistenceHooks no_hooks;
// Borrowed, never deleted here: an installed object must outlive its use.
TPersistenceHooks* hooks = &no_hooks;
} // namespace

void TPersistenceHooks::LoadCampaignDefinition(const std::string&) { throw Error(kNoCampaigns); }
int32_t TPersistenceHooks::FindCampaignSave(const std::string&) { throw Error(kNoCampaigns); }
TCampaignMission TPersistenceHooks::CampaignSaveMission(int32_t, int32_t) { throw Error(kNoCampaigns); }
int32_t TPersistenceHooks::CreateNextCampaignSave(const TNextCampaignSave&) { throw Error(kNoCampaigns); }
void TPersistenceHooks::LoadSavedGameFiles(const std::string&, bool) { throw Error(kNoSavedGames); }

void SetPersistenceHooks(TPersistenceHooks* h) { hooks = h != nullptr ? h : &no_hooks; }
TPersistenceHooks& PersistenceHooks() { return *hooks; }

} // namespace korv::session
