#include "multiplayer/online/online_services.h"

#include "multiplayer/online/online_settings.h"

namespace korv::multiplayer {

TOnlineServices::TOnlineServices(const std::string& programFolder, platform::MsClock& clock, IrcHooks chatHooks)
    : http_(ProgramHttpSettings()), masterHttp_(ProgramHttpSettings()), ladder_(http_, clock) {
    ladder_.SetSettings(ProgramLadderSettings());
    master_ = std::make_unique<TMasterServerThread>(masterHttp_, clock, ProgramMasterSettings(),
                                                    [this](const NetAddress& to) {
                                                        if (TMulti* s = session_.load()) {
                                                            s->SendInfoQuery(to);
                                                        }
                                                    });
    hooks_.SetMaster(master_.get());
    if (!chatHooks.myIp) {
        chatHooks.myIp = [this] { return master_->GetMyIP(); };
    }
    chat_ = std::make_unique<TIRCThread>(ProgramIrcSettings(programFolder), std::move(chatHooks));
}

TOnlineServices::~TOnlineServices() {
    hooks_.SetMaster(nullptr);
    chat_->Quit();
    chat_.reset();
    master_->Stop();
    master_.reset();
}

} // namespace korv::multiplayer
