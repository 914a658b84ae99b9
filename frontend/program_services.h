#pragma once
// The services of the libraries above the front-end: sound and the network
// session. The program's main installs them before the start-up runs; the
// start-up calls each at its place (the libraries up to the front-end are
// installed by composition.h), and without them the program runs silent and
// without a network session (as the front-end's tests do).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct TErrorReportState;

struct TProgramServices {
    void (*install_media)(bool disableSounds) = nullptr;  // before the data set-up
    void (*start_media_output)(int32_t quality) = nullptr; // once the main window exists
    void (*stop_media_output)() = nullptr;                 // as the window closes
    void (*create_game_session)() = nullptr;               // after the data set-up
    void (*close_game_session)() = nullptr;                // after the display has closed
    // A crash that reached the start-up, with its text: a ladder game that
    // was running is reported to the ladder service as crashed.
    void (*report_crash)(const std::string& text) = nullptr;
    // The multiplayer session's lines of an error report (main thread).
    void (*report_state)(TErrorReportState& state) = nullptr;
    // The network's developer switches (played without the window); an exit
    // code when the command line holds one of them.
    std::optional<int> (*run_network_switches)(const std::vector<std::string>& args) = nullptr;
    // The network test form in the window (NETTEST); false without the switch.
    bool (*show_network_test)(const std::vector<std::string>& args) = nullptr;
};

void SetProgramServices(const TProgramServices& services);
const TProgramServices& ProgramServices();

} // namespace korv
