#pragma once
// What the overlays ask of the game screen that shows them: its text
// overlays for the message lines and the subtitles, the face overlay, the
// script display lines, the dialogue, the waypoint list, the focused object
// and the presentation values of objects that the interface keeps (bar
// timers, partner marks, group numbers, bar offsets). The game screen
// installs the answers; with nothing installed there are no lines, no
// dialogue, no waypoints and nothing focused; bars show for selected objects
// and for objects whose last hit (as the interface stamps it) came from a
// friend of the local side.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tbuilding;

struct tjednotka;
struct tlayer;

inline constexpr int32_t kMessageOverlays = 15;
inline constexpr int32_t kSubtitleOverlays = 7;
inline constexpr int32_t kMessageWrapWidth = 400;
inline constexpr int32_t kSubtitleWrapWidth = 550;

struct TOverlayPoint {
    int32_t x = 0, y = 0;
};

// One entry of the interface's waypoint list: (-2, unit) or (-3, unit)
// starts a green or grey line at the unit, (-1, unit) is a point at the
// unit's hex, anything else a hex (column, row).
struct TWaypointEntry {
    int32_t a = 0, b = 0;
};

class TOverlayScreenHook {
public:
    virtual ~TOverlayScreenHook() = default;
    // Text overlays: message lines 0..14 and subtitle lines 0..6; an empty
    // text hides the overlay.
    virtual void SetMessageOverlay(int32_t /*i*/, const std::u16string& /*text*/) {}
    virtual void SetSubtitleOverlay(int32_t /*i*/, const std::u16string& /*text*/) {}
    // The speaking person's portrait; nil hides the face overlay.
    virtual void ShowFace(const tjednotka* /*speaker*/, bool /*radio*/) {}
    // The script display lines of the session (up to 15).
    virtual std::vector<std::u16string> DisplayLines() { return {}; }
    // The running dialogue: its speaker (nil: none), speaker line and subtitle.
    virtual const tjednotka* Speaker() { return nullptr; }
    virtual std::u16string SpeakerLine() { return {}; }
    virtual std::u16string Subtitle() { return {}; }
    virtual bool RadioMessage() { return false; }
    virtual const tjednotka* Focused() { return nullptr; }
    // The waypoint list and how many of its first entries are committed.
    virtual std::vector<TWaypointEntry> Waypoints() { return {}; }
    virtual int32_t CommittedWaypoints() { return 0; }
    // Bar conditions besides selection: the bar timer runs (by default: the
    // object's damage display stamp is set; the unit update clears it two
    // seconds after the hit).
    virtual bool BarTimerRunning(const tjednotka* o);
    // The side an object keeps for showing its bars to that side's friends;
    // negative: none. By default the side of its last attacker.
    virtual int32_t BarSide(const tjednotka* o);
    virtual bool WoundTimerRunning(const tjednotka* /*o*/) { return false; }
    virtual int32_t PartnerValue(const tjednotka* /*o*/) { return 0; }
    virtual int32_t GroupNumber(const tjednotka* /*o*/) { return 0; }
    // The bar offset of the object's class, chassis (+ weapon) or building kind.
    virtual TOverlayPoint BarOffset(const tjednotka* /*o*/) { return {0, -40}; }
    // Where the object stands in map pixels; nil-safe default: its hex centre.
    virtual TOverlayPoint ScreenPosition(const tjednotka* o);
    // A building kind's bar style (1: the small bars of vehicles, else the
    // wide ones), whether its kind shows progress during an activity of
    // 23 or 26, and the name a building shows with its text colour (empty: none).
    virtual int32_t BuildingBarStyle(const tbuilding* /*b*/) { return 2; }
    virtual bool BuildingShowsProgress(const tbuilding* /*b*/, int32_t /*activity*/) { return true; }
    virtual std::u16string BuildingName(const tbuilding* /*b*/) { return {}; }
    virtual uint16_t SideTextColour(int32_t /*side*/) { return 0xFFFF; }
    // Whether the viewing side's siberium detection is on.
    virtual bool SiberiumDetection(int32_t /*side*/) { return false; }
};
TOverlayScreenHook& OverlayScreenHook();
void SetOverlayScreenHook(TOverlayScreenHook* hook);

} // namespace korv
