#pragma once
// Game hints: short notices raised while a game runs. Each queued hint is an
// animated icon that slides into the hint panel from its right edge and
// rests beside the icon before it until its time runs out or the player
// clicks it. The hint definition file of the interface side gives each hint
// kind its icon animation. The common and weapon hints are one-time
// tutorial hints, each shown once per profile and remembered in a bit of a
// game option.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {
class TSurf;
struct tsoubor;
} // namespace korv

namespace korv::gameui {

struct THint {
    std::u16string text;
    uint32_t start = 0;    // clock milliseconds when queued
    int32_t duration = 0;  // ms; 0 stays until clicked
    int32_t kind = 0;      // 0..255
    int32_t x = 10000;     // icon x in the hint panel
    bool opened = false;
    int32_t place_x = -1;  // hex of the place; -1 none
    int32_t place_y = -1;  // hex y, or with place_x -1 the unit number (-1 none)
};

inline constexpr int32_t kHintKinds = 256;
inline constexpr int32_t kHintNotQueued = 10000;

struct THintDefinition {
    std::string file;   // empty: no icon of its own
    int32_t frames = 0;
    int32_t speed = 0;  // frames per second, 0 = still
    int32_t loop = 0;   // non-zero cyclic, 0 forth and back
    std::shared_ptr<TSurf> surface; // made by the hint panel on first use
};

extern std::vector<THint> HintQueue;
extern bool HintsChanged;
extern int32_t HintSlideStart;
extern std::array<THintDefinition, kHintKinds> HintDefinitions;

// The millisecond clock of the hints (the frame clock unless a test gives its own).
extern uint32_t (*HintClock)();
// Plays an interface sound file (nothing until the sound system installs it).
extern void (*PanelSoundHook)(const std::string& file);

// Kinds 20 to 28 are message lines; others queue a hint.
void ShowGameHint(const std::u16string& text, int32_t duration, int32_t kind, int32_t place_x, int32_t place_y);
// Per frame: expires hints and slides the rest; the spacing is 22 pixels,
// 19 on screens narrower than 1024 that are not 800 wide.
void UpdateHintPositions(int32_t screen_width);
// Time in which the game was paused or another form was active does not count.
void LengthenHints(uint32_t ms);
void ClearHints();

// Reads a hint definition file into the table (cleared first). The picture
// names are stored under folder + "GameScreen\". Raises
// "\"<keyword>\" expected, but \"<token>\" found at line <n>", also for an id
// outside 0..255.
void ReadHintDefinitions(tsoubor& f, const std::string& folder);
// "Interface\HintDef" + side + ".txt" of the loaded interface side; a side
// without such a file leaves every kind on the default icon.
void LoadHintDefinitions(const std::string& side, const std::string& folder);

// The profile's one-time hints: entry n of the common table (1..15), weapon w (0..69).
void ShowCommonHint(int32_t n);
void ShowWeaponHint(int32_t w);
// Whether the bit of common hint n is set (hint n is then spent).
bool CommonHintShown(int32_t n);

} // namespace korv::gameui
