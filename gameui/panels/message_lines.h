#pragma once
// The message lines (up to four short texts above the command panel, each
// for 15 seconds, newest lowest) and the hint line at the command panel (one
// text of up to three lines, for button hints and side messages).
#include <array>
#include <cstdint>
#include <string>

namespace korv {
class TDXLabel;
}

namespace korv::gameui {

struct TChatLogData {
    std::string text;
    int32_t kind = 0;
    uint32_t expiry = 0; // clock ms
};

inline constexpr int32_t kMessageLines = 4;
inline constexpr uint32_t kMessageLineMs = 15000;

struct TMessageLines {
    std::array<TChatLogData, kMessageLines> lines{}; // newest first
    int32_t count = 0;
    bool changed = false;
    // The hint line's expiry (clock ms; 0 = none).
    uint32_t hint_expiry = 0;
};
extern TMessageLines MessageLines;

// The colour of a message line kind (also the player colours of the lobby).
uint32_t MessageLineColour(int32_t kind);

// Adds a line (the oldest drops when four are stored), logs it and hands it
// to the message hook.
void ShowMessageLine(const std::u16string& text, int32_t kind);
void ClearMessageLines();

// Lays out message label k for its line, stacked upwards above the hint line.
void UpdateMessageLabel(TDXLabel* label, TChatLogData& line, int32_t& running_height, bool window_visible,
                        uint32_t now);

// Shows a text in the hint line for ms (0 = until replaced); empty hides it.
// Nothing is shown without a hint label.
void ShowCommPanelHint(const std::u16string& text, int32_t ms);
// The label the hint line uses (the game screen's "HintLabel").
extern TDXLabel* HintLineLabel;
// Hides the hint line once its time is over.
void ExpireCommPanelHint(uint32_t now);

// The side message hook of the world model: the hint line, and with pass_on the message hook.
void ShowSideMessageText(const std::u16string& text, int32_t ms, int32_t pass_on);

} // namespace korv::gameui
