// KorvFull's main: the services of the libraries above the front-end (sound,
// the network game), which the start-up calls at their stages. The
// libraries up to the front-end are installed by frontend/composition.cpp.
#include <cstdlib>
#include <cstring>

#include "frontend/program_services.h"
#include "frontend/startup.h"
#include "media/media_install.h"
#include "multiplayer/game_session.h"
#include "multiplayer/headless_multiplayer.h"
#include "multiplayer/ingame/ingame_forms.h"
#include "multiplayer/start/program_start.h"

int main(int argc, char** argv) {
    korv::TProgramServices s;
    // KORV_SOUND, for the determinism check: "absent" leaves the sound out,
    // "disabled" starts it as the DisableSounds setting does, "output" opens
    // the output as soon as the sound system exists, also without a window.
    const char* sound = std::getenv("KORV_SOUND");
    if (sound == nullptr || std::strcmp(sound, "absent") != 0) {
        if (sound != nullptr && std::strcmp(sound, "output") == 0)
            s.install_media = [](bool) { korv::InstallMedia({false, true}); };
        else if (sound != nullptr && std::strcmp(sound, "disabled") == 0)
            s.install_media = [](bool) { korv::InstallMedia({true}); };
        else
            s.install_media = [](bool disableSounds) { korv::InstallMedia({disableSounds}); };
        s.start_media_output = [](int32_t quality) { korv::StartMediaOutput(quality); };
        s.stop_media_output = [] { korv::StopMediaOutput(); };
    }
    s.create_game_session = [] {
        korv::multiplayer::CreateGameSession();
        korv::multiplayer::InstallMultiplayerStart();
    };
    s.close_game_session = [] {
        korv::multiplayer::CloseMultiplayerStart();
        korv::multiplayer::CloseNetworkTest();
        korv::multiplayer::CloseGameSession();
    };
    s.report_crash = korv::multiplayer::ReportLadderCrash;
    s.report_state = korv::multiplayer::FillMultiplayerReportState;
    s.run_network_switches = korv::multiplayer::RunHeadlessMultiplayer;
    s.show_network_test = korv::multiplayer::ShowNetworkTestWindow;
    korv::SetProgramServices(s);
    korv::multiplayer::InstallInGameForms();
    return korv::RunKorvFull(argc, argv);
}
