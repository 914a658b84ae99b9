/*
 * Builds the ladder, master-server and chat clients from the program's settings and ends them in a
 * fixed order. The list thread sends its probes through the session stored at that moment, and the
 * list hooks hold a plain pointer to that thread, so the destructor clears the hooks before it
 * stops and frees it.
 */
#include "multiplayer/online/online_services.h"

#include "core/autoshutdown.h"
#include "multiplayer/online/online_settings.h"

namespace korv::multiplayer {

TOnlineServices::TOnlineServices(const std::string& programFolder, platform::MsClock& clock, IrcHooks chatHooks)
    : http_(ProgramHttpSettings()), masterHttp_(ProgramHttpSettings()), ladder_(http_, clock) {
    ladder_.SetSettings(ProgramLadderSettings());
    master_ = std::make_unique<TMasterServerThread>(masterHttp_, clock, ProgramMasterSettings(),
                                                    [this](const NetAddress& to) {
                                                        // Loaded once, so the test and the call use the same
                                                        // pointer even if SetSession changes it in between.
                                                        if (TMulti* s = session_.load()) {
                                                            s->SendInfoQuery(to);
                                                        }
                                                    });
    hooks_.SetMaster(master_.get());
    // A myIp hook given by the caller is kept.
    if (!chatHooks.myIp) {
        chatHooks.myIp = [this] { return master_->GetMyIP(); };
    }
    chat_ = std::make_unique<TIRCThread>(ProgramIrcSettings(programFolder), std::move(chatHooks));
}

// The shut-down watchdog names the thread being stopped when it hangs.
TOnlineServices::~TOnlineServices() {
    hooks_.SetMaster(nullptr);
    SetLastThreadName("MSThread");
    master_->Stop();
    master_.reset();
    SetLastThreadName("IRCThread");
    chat_->Quit();
    chat_.reset();
}

} // namespace korv::multiplayer
