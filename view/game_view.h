#pragma once
// The game view: the isometric picture of the map in the game window. The
// order in which one frame is drawn, the per-tick update of its effects, its
// life cycle, the user's effect options, the colour tables used when it is
// drawn, the timing meters and the view's background items.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tlayer;
class TRegBack;
class TMeter;
class TPicSet;

// The settings names of the effect options; index 6 has none.
extern const char* const kEffectOptionNames[9];

// Reads the nine options from the settings store ("EO_FluentAnim" from the
// game's own branch, the others from the profile; missing values read 1)
// and tells the sprite loaders whether to share frames.
void LoadEffectOptions();
// Writes options 0-5 and 7 to the profile.
void SaveEffectOptions();

// The index-ramp, dim and grey tables.
void BuildViewColourTables();
extern uint16_t IndexRampTable[65536];

// Frames drawn while the game was not held.
extern uint32_t ViewFrameCounter;
TRegBack* ViewBackItems();
TMeter* FrameMeter();
TMeter* SimulationMeter();
TMeter* InterfaceMeter();

void RequestFullRedraw();
void InitGameView();
void CreateViewMeters();
// Per mission, after loading. A map narrower or lower than the view limits
// the view to the map (the rest of the window stays black).
void ResetGameView();
void InitViewEffects();
void ClearGameViewState();
void ClearViewEffects();
void FreeGameView();
// Limits the view size to the map's view limits; whether it changed.
bool LimitViewToMap();

// One frame. clock30 is the 30-millisecond clock of the frame step (-1: none).
void DrawGameView(int32_t clock30 = -1);
void DrawViewEffects();
void TickViewEffects();
void TickViewEffectLayers();
tlayer* GetObjectLayer2();
// The timing statistics of a timing demo, four lines written on log
// channel 12 and returned (none before the meters exist).
std::vector<std::string> PrintTimingStats();

// Whether the last frame moved the layers by a scroll, and by how much.
bool LastFrameScrolled(int32_t& dx, int32_t& dy);

// Background items over the finished object layer (view pixels).
void AddBackPicture(int32_t x, int32_t y, const TPicSet* set, const uint16_t* palette, uint16_t frame);
void AddBackPictureZ(int32_t x, int32_t y, int32_t z, const uint16_t* palette, uint16_t frame, const TPicSet* set);
void AddBackWarpPicture(int32_t x, int32_t y, const TPicSet* set, uint16_t frame);
void AddBackBlendedPicture(int32_t x, int32_t y, const TPicSet* set, const uint16_t* palette, uint16_t frame);
void AddBackLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
void AddBackText(int32_t x, int32_t y, uint16_t colour, const std::u16string& text);

} // namespace korv
