#pragma once
// What the menus ask of the libraries above the front end: the video and
// sequence players, the menu music, the multiplayer start screen, the
// options dialog and the credits. KorvFull's main installs the
// implementations as those libraries land; unset, a video or sequence ends
// at once as for a missing file (the screen goes on as after its end), the
// music hold is only recorded, and the multiplayer, options and credits
// commands log that they are not built yet and leave the menu as it was.
#include <cstdint>
#include <functional>
#include <string>

namespace korv::frontend {

// Which of the three sequence forms plays a sequence script.
enum class TSequenceForm { FullScreen, Receiver, Mail };

struct TFrontEndHooks {
    // Plays the file; done runs at its end (or at once when it cannot be
    // played). True when the player took over the screen.
    std::function<bool(const std::string& file, const std::function<void()>& done)> PlayVideo;
    std::function<bool(TSequenceForm form, const std::string& file, const std::function<void()>& done)> PlaySequence;
    // The result the last sequence left (0 when none played).
    // Sets one of the condition flags that sequence scripts test by name
    // ("bratsek_alive", "skorvan_alive", "ferla_alive").
    std::function<void(const std::string& flag, bool on)> SetSequenceFlag;
    std::function<int32_t()> SequenceResult;
    // Opens the multiplayer start screen; back runs when it returns to the menu.
    std::function<bool(const std::function<void()>& back)> OpenMultiplayer;
    std::function<bool()> ShowOptions;
    std::function<bool(const std::function<void()>& back)> ShowCredits;
    // A mod switch: the multiplayer start screen lays itself out again from
    // the new data at its next showing.
    std::function<void()> ResetMultiplayerLayout;
};
extern TFrontEndHooks FrontEndHooks;

// The calls with their fallbacks.
void PlayVideoOrSkip(const std::string& file, const std::function<void()>& done);
void PlaySequenceOrSkip(TSequenceForm form, const std::string& file, const std::function<void()>& done);
// False (after a log line) when nothing is installed.
bool OpenMultiplayerScreen(const std::function<void()>& back);
bool OpenOptionsDialog();
bool OpenCredits(const std::function<void()>& back);

} // namespace korv::frontend
