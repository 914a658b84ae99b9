#pragma once
// The pictures of the simple kinds: crates, battle flags and remains (the
// bodies and wrecks left after death, with their blood pool). Remains and
// battle flags are kept by the view as records the world reports through
// ReportRemains / ReportBattleFlag; the drawing reads only these records.
#include <cstdint>

namespace korv {

class TRegPic;
struct tjednotka;
struct tspritepal;

// Pool frame (0: no pool) and sink in pixels of remains aged age ticks with
// blood_frames frames of blood.
void RemainsPoolAndSink(int32_t age, int32_t blood_frames, int32_t& pool, int32_t& sink);
// A crate of kind 1-3: its crate set (1-3) and frame; kind 4: set 3 + amount
// (the five special sets, 4..8), frame 1. False for any other kind or amount.
bool CrateFrame(int32_t kind, int32_t amount, int32_t dir, int32_t& set, int32_t& frame);
// How far a battle flag's cloth stands above its hex for its height value.
int32_t FlagClothRise(int32_t height);

struct TViewRemains {
    int32_t col = 0, row = 0;       // the hex the body lies on
    int32_t body_x = 0, body_y = 0; // map pixels
    int32_t pool_x = 0, pool_y = 0;
    int32_t dir = 0;
    int32_t death_tick = 0;
    int32_t blood_kind = 0, blood_frames = 0;
    int32_t chassis = 0; // a wreck's chassis, 0 for a body
    int32_t nation = 0, sex = 1, class_ = 1;
    // The record's own palette (nil: the base palette of its set), owned by
    // the record once reported.
    tspritepal* palette = nullptr;
};
struct TViewBattleFlag {
    int32_t x = 0, y = 0; // hex
    int32_t side = 0;
    int32_t height = 100;
    tspritepal* palette = nullptr; // as for remains
};

// The world's reports: remains and flags appear, change and go by their id;
// a report takes over the palette it carries.
void ReportRemains(int32_t id, const TViewRemains& r);
void ReportBattleFlag(int32_t id, const TViewBattleFlag& f);
void ForgetRemains(int32_t id);
void ForgetBattleFlag(int32_t id);
void ClearRemainsAndFlags();
int32_t ViewRemainsCount();

// Each record's picture, the visible rectangle culling the remains; the
// pictures go to the draw list. With the fog shown, remains on a hex the
// local side does not see now are not drawn, nor is a battle flag unless
// its hex is seen, it is the viewing side's own flag, or the building on its
// hex is seen.
void DrawViewRemains(bool fog_on, int32_t tick);
void DrawViewBattleFlags(bool fog_on, int32_t tick);
// The mode (0 seen, 2 not shown) each record is drawn with.
int32_t RemainsMode(const TViewRemains& r, bool fog_on);
int32_t BattleFlagMode(const TViewBattleFlag& f, bool fog_on);
// The current picture of one record (tests), nil when it has none.
TRegPic* RemainsPicture(int32_t id);
TRegPic* BattleFlagPicture(int32_t id);

// A crate's picture through its pair, drawn from its hex.
TRegPic* DrawCratePicture(tjednotka* c, int32_t mode, int32_t tick, TRegPic** pair);

} // namespace korv
