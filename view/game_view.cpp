/*
 * Draws the map view frame by frame and manages its setup and release. Each frame compares the
 * view's position, size and options with those kept in g_prev and decides from the difference
 * whether to repaint everything, scroll the layers or redraw only what changed. It then takes back
 * the previous frame's background items, plans the ground, composes the object layer and lays the
 * effects over it. InitGameView comes first, ResetGameView follows for each mission, and the tick
 * functions advance animations apart from the drawing.
 */
#include "view/game_view.h"

#include <cstring>
#include <memory>

#include "core/log.h"
#include "core/regtree.h"
#include "graphics/change_list.h"
#include "graphics/colour.h"
#include "graphics/dirty_rects.h"
#include "graphics/game_fonts.h"
#include "graphics/layer.h"
#include "graphics/layer_text.h"
#include "graphics/meter.h"
#include "graphics/picset.h"
#include "graphics/rect_manager.h"
#include "graphics/reg_back.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "graphics/view_geometry.h"
#include "platform/error.h"
#include "platform/sync.h"
#include "view/fog_objects.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/placement_preview.h"
#include "view/overlays/water_anims.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_focus.h"
#include "view/view_hooks.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv {

// The position is the index into effect_options, so the null entry must keep its place.
const char* const kEffectOptionNames[9] = {"EO_GroundAnimations", "EO_WaterAnimations", "EO_Shadows",
                                           "EO_Birds",            "EO_Flyes",           "EO_ColdMeats",
                                           nullptr,               "EO_Subtitles",       "EO_FluentAnim"};

uint16_t IndexRampTable[65536];
uint32_t ViewFrameCounter = 0;

namespace {

// What the last frame was drawn with. The zero size makes the first frame count as a size change,
// which creates its layers anew; a clock of -1 means there is no earlier time to measure from.
struct TFrameMemory {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool options[EffectOptionCount] = {true, true, true, true, true, true, true, true, true};
    bool full_redraw = false;
    int32_t clock = -1;
    int32_t dx = 0, dy = 0;
    bool scrolled = false;
};

TFrameMemory g_prev;
std::unique_ptr<TRegBack> g_back;
// 0 times the frame, 1 the simulation, 2 the interface. They are null until CreateViewMeters,
// which is why the drawing code tests them.
std::unique_ptr<TMeter> g_meters[3];

TViewGeometry CurrentView() { return TViewGeometry{ViewWidth, ViewHeight, ViewLeft, ViewTop}; }

uint32_t Now() { return platform::TickCount(); }

TRegBackItem* NewBackItem() { return g_back ? g_back->NewItem() : nullptr; }
// An item exists only if NewBackItem found g_back, so the null test covers both.
void AddBack(TRegBackItem* item) {
    if (item != nullptr) g_back->AddItem(item);
}

bool SetLoaded(const TPicSet* s) { return s != nullptr && s->Loaded; }

} // namespace

void LoadEffectOptions() {
    for (int32_t i = 0; i < EffectOptionCount; ++i) {
        const char* name = kEffectOptionNames[i];
        if (name == nullptr) continue;
        // A missing tree counts like a missing value: the option is on.
        const TRegTree* tree = i == EO_FluentAnim ? GameRegTree.get() : ProfileRegTree.get();
        effect_options[i] = tree != nullptr ? tree->ReadBool(name, true) : true;
    }
    UseFrameTables = !effect_options[EO_FluentAnim];
}

void SaveEffectOptions() {
    if (ProfileRegTree == nullptr) return;
    // Index 6 has no name to write under, and index 8 is read from the game's tree, not from the
    // profile.
    for (int32_t i : {0, 1, 2, 3, 4, 5, 7}) ProfileRegTree->WriteBool(kEffectOptionNames[i], effect_options[i]);
}

void BuildViewColourTables() {
    for (uint32_t p = 0; p < 65536; ++p) {
        int32_t v = static_cast<int32_t>(p & 0xFF);
        // Only the low byte counts, and 111 is the top of the ramp, so 112 to 255 share its last
        // colour.
        if (v > 111) v = 111;
        TRGB c;
        // Three stretches follow each other: 32 to 47 raise blue from 0 to 240, 48 to 79 fade blue
        // 248 into green 248, and 80 to 111 lighten green to (248, 248, 124). An index of 40 gives
        // blue 128.
        if (v >= 32 && v <= 47) c = {0, 0, static_cast<uint8_t>((v - 32) * 16)};
        else if (v >= 48 && v <= 79) c = {0, static_cast<uint8_t>((v - 48) * 8), static_cast<uint8_t>((79 - v) * 8)};
        else if (v >= 80) c = {static_cast<uint8_t>((v - 80) * 8), 248, static_cast<uint8_t>((v - 80) * 4)};
        IndexRampTable[p] = RGBToPixel16(c.r, c.g, c.b);
        const TRGB s = Pixel16ToRGB(static_cast<uint16_t>(p));
        // Brightness weighs red, green and blue 4:5:1. The colour (200, 100, 0) has brightness
        // 130, which dims to (93, 68, 43) and greys to 65. Even full white stays at 148, so the
        // sums fit a byte.
        const int32_t l = (4 * s.r + 5 * s.g + s.b) / 10;
        DimTable[p] = RGBToPixel16(static_cast<uint8_t>(l / 3 + s.r / 4), static_cast<uint8_t>(l / 3 + s.g / 4),
                                   static_cast<uint8_t>(l / 3 + s.b / 4));
        GreyTable[p] = RGBToPixel16(static_cast<uint8_t>(l / 2), static_cast<uint8_t>(l / 2), static_cast<uint8_t>(l / 2));
    }
    ZIndexRamp = IndexRampTable;
    shade_table = DimTable;
    grey_table = GreyTable;
}

TRegBack* ViewBackItems() { return g_back.get(); }
TMeter* FrameMeter() { return g_meters[0].get(); }
TMeter* SimulationMeter() { return g_meters[1].get(); }
TMeter* InterfaceMeter() { return g_meters[2].get(); }

// Only sets a flag; the next DrawGameView takes it up and clears it.
void RequestFullRedraw() { g_prev.full_redraw = true; }

void InitGameView() {
    ViewGeometryHook = CurrentView;
    // With the current options stored, the first frame does not mistake them for a change.
    std::memcpy(g_prev.options, effect_options, sizeof g_prev.options);
    g_prev.full_redraw = false;
    ChangeListInit(ViewWidth, ViewHeight);
    RectManInit(ViewWidth, ViewHeight);
    ClearFogObjects();
    CreateGroundLayers();
    InitObjectLayer();
    CreateViewMeters();
    ViewEffectsHook().ClearExplosions();
    ViewEffectsHook().ClearOrderMarkers();
    InitGameTextFontFromColours();
    BuildViewColourTables();
    g_prev.clock = -1;
}

void CreateViewMeters() {
    for (auto& m : g_meters) m = std::make_unique<TMeter>(150, 50, 5);
    // Colours as 0xRRGGBB for the simulation meter only: 0x00B414 splits into red 0, green 180 and
    // blue 20.
    const uint32_t sim[4] = {0xFFFFFF, 0x00B414, 0xD21464, 0x0064FA};
    for (int i = 0; i < 4; ++i)
        g_meters[1]->colours[i] = RGBToPixel16(static_cast<uint8_t>(sim[i] >> 16), static_cast<uint8_t>(sim[i] >> 8),
                                               static_cast<uint8_t>(sim[i]));
    // The hook gets plain pointers; g_meters keeps the ownership.
    for (int i = 0; i < 3; ++i) GameScreenViewHook().AttachMeter(i, g_meters[i].get());
    g_back = std::make_unique<TRegBack>();
    ViewEffectsHook().LoadEffectPictures();
}

bool LimitViewToMap() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return false;
    // Clearing the lowest bit keeps the limited size even: bounds 801 wide allow a view of 800. A
    // size of zero or less limits nothing.
    const int32_t w = (m->view_bounds.right - m->view_bounds.left) & ~1;
    const int32_t h = (m->view_bounds.bottom - m->view_bounds.top) & ~1;
    bool changed = false;
    if (w > 0 && ViewWidth > w) {
        ViewWidth = static_cast<uint16_t>(w);
        changed = true;
    }
    if (h > 0 && ViewHeight > h) {
        ViewHeight = static_cast<uint16_t>(h);
        changed = true;
    }
    if (changed) DebugLog(13, "The map is smaller than the view: the view is limited to " + std::to_string(ViewWidth) +
                                  " x " + std::to_string(ViewHeight));
    return changed;
}

void ResetGameView() {
    LimitViewToMap();
    // Sectors are built only when there are none, so a later mission reuses them until
    // FreeGameView frees them.
    if (!SectorsBuilt()) BuildSectors();
    // The grass shades of the mission's colour profile.
    RefreshGrassShades();
    ResetGround();
    InitViewEffects();
    g_prev.full_redraw = true;
    // Without an earlier clock the first frame of the mission ages no order markers by the jump
    // from the previous one.
    g_prev.clock = -1;
}

void InitViewEffects() {
    ClearWaterAnims();
    ViewEffectsHook().InitViewEffects();
}

void ClearGameViewState() {
    TerrainLoadedForMission = false;
    ViewBlastFlag = false;
    FreeGroundAnims();
    ClearViewEffects();
    ViewEffectsHook().ClearExplosions();
}

void ClearViewEffects() { ViewEffectsHook().ClearViewEffects(); }

void FreeGameView() {
    FreeGroundLayers();
    FreeObjectLayer();
    FreeSectors();
    ViewEffectsHook().ClearExplosions();
    ClearFogObjects();
    FreePlacementPictures();
    PlacementState = TPlacementState{};
    g_back.reset();
    for (auto& m : g_meters) m.reset();
    // The hook is cleared only while it is still this view's, so one installed by someone else
    // stays.
    if (ViewGeometryHook == CurrentView) ViewGeometryHook = nullptr;
    g_prev = TFrameMemory{};
}

// The steps depend on their order: the view is clamped before its movement is measured, the areas
// to repaint are gathered before anything is drawn, and g_prev takes the new position only at the
// end, because the scroll is the difference from the old one.
void DrawGameView(int32_t clock30) {
    TGameScreenViewHook& screen = GameScreenViewHook();
    TViewEffectsHook& effects = ViewEffectsHook();
    if (g_meters[2]) {
        g_meters[2]->NextFrame();
        g_meters[2]->AddValue(0, 0);
        g_meters[2]->AddValue(screen.LastDesktopPaintMs(), 1);
    }
    const uint32_t t0 = Now();
    if (g_meters[0]) g_meters[0]->NextFrame();
    if (!screen.GameHeld()) ++ViewFrameCounter;
    // Markers age one step per clock unit, at most 100 a frame: a clock going from 1000 to 1250
    // ages them 100 times. A clock of -1 or one that runs backwards ages nothing.
    if (g_prev.clock != -1 && clock30 > g_prev.clock) {
        const int32_t steps = std::min(clock30 - g_prev.clock, 100);
        for (int32_t i = 0; i < steps; ++i) effects.AgeOrderMarkers();
    }
    g_prev.clock = clock30;
    // Shadow frames join the pictures only while the shadows option is on.
    RegPicShadows = effect_options[EO_Shadows];
    const int32_t width = ViewWidth, height = ViewHeight; // scale 1
    // An option changes what is drawn all over the view, so any difference repaints the whole.
    if (std::memcmp(g_prev.options, effect_options, sizeof g_prev.options) != 0) {
        g_prev.full_redraw = true;
        std::memcpy(g_prev.options, effect_options, sizeof g_prev.options);
    }
    ClampViewToMap();
    if (const tmapgrid* m = CurrentMap) {
        // Clamping can only move the view, so a view larger than the bounds still sticks out here.
        // LimitViewToMap shrinks it beforehand; otherwise the frame stops with an error.
        const TMapRect& b = m->view_bounds;
        if (ViewLeft < b.left || ViewTop < b.top || ViewLeft + ViewWidth > b.right || ViewTop + ViewHeight > b.bottom)
            throw Error("Fatal value of mvr detected!");
    }
    // Empties the frame's list of areas, so it must precede every call below that adds one.
    GrRectsReset();
    const TRect view = ViewRect();
    if (width != g_prev.width || height != g_prev.height) {
        AddGrRectFull(view);
        RecreateGroundLayer();
        RecreateObjectLayer();
        // The saved background came from the old layers and must not be put back into the new
        // ones.
        if (g_back) g_back->Reset();
    }
    // Old position minus new: a view moving 10 pixels right gives dx -10, the way the picture
    // itself shifts.
    const int32_t dx = g_prev.left - ViewLeft, dy = g_prev.top - ViewTop;
    bool scrolled = false;
    if (dx != 0 || dy != 0) {
        // From four fifths of the view in either direction, too little of the old picture remains
        // to be worth moving. At a width of 800, a shift of 639 scrolls and 640 repaints
        // everything.
        if (5 * std::abs(dx) >= 4 * width || 5 * std::abs(dy) >= 4 * height) {
            AddGrRectFull(view);
        } else {
            SetScrollOffset(dx, dy);
            int32_t sx, sy;
            // Whether a scroll is in effect is read back rather than assumed; the frame move and
            // LastFrameScrolled depend on this answer.
            scrolled = GetScrollOffset(sx, sy);
        }
    }
    SwapChangeLists();
    if (g_prev.full_redraw) {
        AddGrRect(view);
        // Cleared before the drawing starts, so a request made while drawing holds for the next
        // frame.
        g_prev.full_redraw = false;
    }
    // Takes the last frame's items off the object layer before it is changed, or their pixels
    // would remain as part of the picture.
    if (g_back) g_back->RestoreBackground();
    RectManSyncScreen();
    uint32_t t = Now();
    // t and t2 take turns as the start of the next stretch, so the slots 0 to 4 hold preparation,
    // ground plan, object layer, effects and minimap without gaps.
    if (g_meters[0]) g_meters[0]->AddValue(t - t0, 0);
    // The ground is drawn band by band as the object layer is composed.
    PlanGroundLayer();
    uint32_t t2 = Now();
    if (g_meters[0]) g_meters[0]->AddValue(t2 - t, 1);
    DrawObjectLayer();
    t = Now();
    if (g_meters[0]) g_meters[0]->AddValue(t - t2, 2);
    DrawViewEffects();
    if (scrolled) SetFrameMove(dx, dy);
    g_prev.scrolled = scrolled;
    g_prev.dx = scrolled ? dx : 0;
    g_prev.dy = scrolled ? dy : 0;
    g_prev.left = ViewLeft, g_prev.top = ViewTop, g_prev.width = width, g_prev.height = height;
    t2 = Now();
    if (g_meters[0]) g_meters[0]->AddValue(t2 - t, 3);
    effects.RefreshMinimap(false);
    if (g_meters[0]) g_meters[0]->AddValue(Now() - t2, 4);
}

void DrawViewEffects() {
    GameScreenViewHook().HideMeterOverlays();
    tlayer* target = GetObjectLayer();
    if (g_back) {
        // Background items are gathered between this reset and DrawItems below, so the overlays
        // and effects have to add theirs during the calls in between.
        g_back->Reset();
        g_back->SetLayer(target);
    }
    RectManRedraw(target);
    DrawWaterAnims();
    // The preview of a building being placed follows the mouse of this
    // frame, not of the frame before.
    GameScreenViewHook().PrepareOverlays();
    ViewEffectsHook().DrawEffects(target);
    GameScreenViewHook().DrawSelectionFrame(target);
    if (g_back) {
        // All backgrounds are saved before the first item is drawn; otherwise an overlapping item
        // would be saved as background of another and come back with the next restore.
        g_back->SaveBackground();
        g_back->DrawItems();
    }
}

// Moves the objects' animation on as well; TickViewEffectLayers alone advances only the water and
// the effects.
void TickViewEffects() {
    AnimateObjects();
    TickViewEffectLayers();
}

void TickViewEffectLayers() {
    TickWaterAnims();
    ViewEffectsHook().TickEffects();
}

tlayer* GetObjectLayer2() { return GetObjectLayer(); }

std::vector<std::string> PrintTimingStats() {
    std::vector<std::string> lines;
    const TMeter* f = g_meters[0].get();
    const TMeter* s = g_meters[1].get();
    if (f == nullptr || s == nullptr) return lines;
    // A negative average counts as 0, so it cannot distort the sums.
    const int32_t fa = std::max(f->Average(), 0), sa = std::max(s->Average(), 0);
    lines.push_back("ticks:" + std::to_string(s->FrameCount()));
    lines.push_back("av tick gr/mc/tot (ms):" + std::to_string(fa) + " / " + std::to_string(sa) + " / " +
                    std::to_string(fa + sa));
    const uint32_t ft = f->Total() / 1000, st = s->Total() / 1000;
    lines.push_back("sum gr/mc/tot (sec):" + std::to_string(ft) + " / " + std::to_string(st) + " / " +
                    std::to_string(ft + st));
    // The rate is left out when both averages are 0, which would divide by zero. Averages of 20
    // and 5 ms give 40 frames a second.
    if (fa + sa > 0) lines.push_back("av fps:" + std::to_string(1000 / (fa + sa)));
    for (const std::string& l : lines) DebugLog(12, l);
    return lines;
}

// The offsets are 0 when the last frame did not scroll, even if the view jumped far enough to be
// repainted whole.
bool LastFrameScrolled(int32_t& dx, int32_t& dy) {
    dx = g_prev.dx;
    dy = g_prev.dy;
    return g_prev.scrolled;
}

// Like its sibling functions it quietly adds nothing when the set is null or not loaded, or when
// g_back does not exist.
void AddBackPicture(int32_t x, int32_t y, const TPicSet* set, const uint16_t* palette, uint16_t frame) {
    if (!SetLoaded(set)) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetPicture(x, y, palette, frame, set);
        AddBack(i);
    }
}

// The set comes last here, after palette and frame, unlike in the other picture functions.
void AddBackPictureZ(int32_t x, int32_t y, int32_t z, const uint16_t* palette, uint16_t frame, const TPicSet* set) {
    if (!SetLoaded(set)) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetPictureZ(x, y, palette, frame, set, z);
        AddBack(i);
    }
}

void AddBackWarpPicture(int32_t x, int32_t y, const TPicSet* set, uint16_t frame) {
    if (!SetLoaded(set)) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetWarpPicture(x, y, frame, set);
        AddBack(i);
    }
}

void AddBackBlendedPicture(int32_t x, int32_t y, const TPicSet* set, const uint16_t* palette, uint16_t frame) {
    if (!SetLoaded(set)) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetBlendedPicture(x, y, palette, frame, set);
        AddBack(i);
    }
}

void AddBackLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    // A line whose two ends coincide adds no item, not even a single pixel.
    if (x1 == x2 && y1 == y2) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetLine(x1, y1, x2, y2, colour);
        AddBack(i);
    }
}

void AddBackText(int32_t x, int32_t y, uint16_t colour, const std::u16string& text) {
    if (text.empty()) return;
    if (TRegBackItem* i = NewBackItem()) {
        i->SetText(x, y, text, colour);
        AddBack(i);
    }
}

} // namespace korv
