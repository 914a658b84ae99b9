/*
 * Moves and draws birds over the map area. TickBirds spawns birds up to the wanted count and moves
 * them; DrawBirds shows them from the same array, whose first used index is 1. Positions, heights
 * and speeds are in thousandths of a pixel, headings in degrees. States 1 to 3 are manoeuvres
 * under way and their negatives manoeuvres just ended, after which MoveBird draws the next one.
 */
#include "view/effects/birds.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_profile.h"
#include "graphics/picset.h"
#include "graphics/sprite_tables.h"
#include "view/effects/effect_view.h"
#include "view/game_view.h"
#include "view/presentation_random.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

TBird g_birds[kMaxBirds + 1];
int32_t g_count = 0, g_wanted = 0, g_percentage = 50;
TRect g_area{0, 0, -1, -1};
int32_t g_sin[360], g_cos[360];
TPicSetSlot g_body[3], g_shadow[3];
tspritepal* g_palette[3] = {};

int32_t R(int32_t k) { return PresentationRandom9(k); }

const TPicSet* SetOf(const TPicSetSlot& s) { return SlotLoaded(s) ? s.get() : nullptr; }

void BuildTables() {
    constexpr double kDeg = 3.14159265358979323846 / 180;
    for (int32_t i = 0; i < 360; ++i) {
        // Heading 0 points 30 degrees right of straight up, and heading 60 straight right. The
        // factor sin 48.5 shortens vertical movement to about three quarters. g_sin[0] comes out
        // as 500, so TickBirds can take a 0 there to mean that the tables are not built yet.
        g_sin[i] = RoundEven(1000 * std::sin((i + 30) * kDeg));
        g_cos[i] = RoundEven(1000 * std::cos((i + 30) * kDeg) * std::sin(48.5 * kDeg));
    }
}

} // namespace

void InitBirds(const TRect& area) {
    BuildTables();
    // Birds in flight are dropped, but the wanted count stays, so the next tick spawns them anew.
    g_count = 0;
    g_area = area;
    for (int32_t k = 1; k <= 2; ++k) {
        const std::string name = "enviroment\\ptak" + std::to_string(k);
        if (g_body[k] == nullptr) {
            LoadGmx(name, g_body[k], g_palette[k]);
            if (g_palette[k] != nullptr) RegisterPalette(g_palette[k], 2, 0, "eagle", k);
            LoadGms(name, g_shadow[k], false);
        }
    }
}

void FreeBirdPictures() {
    for (int32_t k = 1; k <= 2; ++k) FreeSlots(g_body[k]), FreeSlots(g_shadow[k]), FreeSlots(g_palette[k]);
}

void SetBirdArea(const TRect& area) { g_area = area; }

void GetBirdSettings(int32_t& count, int32_t& percentage) { count = g_wanted, percentage = g_percentage; }

void SetBirdSettings(int32_t count, int32_t percentage) {
    g_wanted = std::clamp(count, 0, kMaxBirds);
    g_percentage = std::clamp(percentage, 0, 100);
}

void ResetBirds() {
    g_count = 0;
    g_wanted = 0;
    g_percentage = 50;
}

int32_t BirdCount() { return g_count; }
TBird& Bird(int32_t n) { return g_birds[std::clamp(n, 1, kMaxBirds)]; }

void TickBirds() {
    if (g_sin[0] == 0) BuildTables();
    while (g_count < g_wanted) SpawnBird(++g_count);
    for (int32_t n = 1; n <= g_count; ++n) MoveBird(n);
}

void SpawnBird(int32_t n) {
    TBird& b = Bird(n);
    b = TBird{};
    const int32_t left = g_area.Left, top = g_area.Top, right = g_area.Right, bottom = g_area.Bottom;
    const int32_t w = right - left, h = bottom - top;
    switch (R(4)) {
    case 0: b.x = left + R(3 * w / 4) + w / 8, b.y = bottom, b.heading = b.x < w / 2 ? 0 : 300; break;
    case 1: b.x = left + R(3 * w / 4) + w / 8, b.y = top, b.heading = b.x < w / 2 ? 120 : 180; break;
    case 2: b.x = left, b.y = top + R(3 * h / 4) + h / 8, b.heading = 60; break;
    default: b.x = left, b.y = top + R(3 * h / 4) + h / 8, b.heading = 240; break;
    }
    b.height = (R(101) + 100) * 1000;
    b.speed = R(1500) + 2000;
    b.state = 0;
    b.last_seen = GameTick;
    b.x *= 1000, b.y *= 1000;
    b.kind = R(100) < g_percentage ? 2 : 1;
    const TPicSet* set = SetOf(g_body[b.kind]);
    // Layout 1 has 24 wing frames per direction, layout 2 has 6; a set that is not loaded counts
    // as layout 2.
    b.layout = set != nullptr && set->Count() >= 78 ? 1 : 2;
}

void MoveBird(int32_t n) {
    TBird& b = Bird(n);
    if (b.state == kBirdGone) {
        // Birds above the wanted count stay gone; the count drops from the top.
        if (n > g_wanted) {
            // Only the last bird can shorten the list, so a lower one that is gone waits until
            // those above it have left.
            if (n == g_count) --g_count;
            return;
        }
        SpawnBird(n);
    }
    while (b.state < 1) {
        const int32_t d = R(150);
        const bool flap = b.layout == 1 ? d >= 50 && d < 100 : d >= 10 && d < 120;
        const bool glide = b.layout == 1 ? d < 50 : d < 10;
        // At the lowest height only flapping, which climbs, is accepted; other draws are repeated.
        if (!flap && b.height <= 100000) continue;
        if (glide) {
            b.state = 1, b.timer = R(30) + 30, b.climb = -(R(50) + 50), b.speed_change = -20;
        } else if (flap) {
            // A whole multiple of 24 ticks brings the wing back to 0 when the flapping ends.
            b.state = 2, b.timer = (R(3) + 1) * 24, b.wing = 0, b.climb = R(400) + 100, b.speed_change = 30;
        } else {
            b.state = 3;
            const int32_t a1 = R(6) + 1, a2 = R(6) + 1;
            // The smaller of two draws favours short turns. The angle is a multiple of 60, and
            // with R(3) giving 0 to 2 the steps are 2, 3 or 4 degrees, which all divide 60, so the
            // heading meets target_heading exactly.
            const int32_t a = 60 * std::min(a1, a2);
            if (R(2) == 0) {
                b.turn = -(R(3) + 2);
                b.target_heading = (b.heading - a + 360) % 360;
            } else {
                b.target_heading = (b.heading + a) % 360;
                b.turn = R(3) + 2;
            }
            b.climb = -(R(200) + 200);
            b.speed_change = -10;
        }
    }
    switch (b.state) {
    case 1: if (--b.timer <= 0) b.state = -1; break;
    case 2:
        b.wing = (b.wing + 1) % 24;
        if (--b.timer <= 0) b.state = -2;
        break;
    case 3:
        b.heading = (b.heading + b.turn + 360) % 360;
        if (b.heading == b.target_heading) b.state = -3;
        break;
    default: break;
    }
    b.height = std::clamp(b.height + b.climb, 100000, 200000);
    b.speed = std::clamp(b.speed + b.speed_change, 2000, 3500);
    b.x += g_sin[b.heading] * b.speed / 1000;
    b.y -= g_cos[b.heading] * b.speed / 1000;
    // The margins let a bird that spawned right on an edge survive its first moves.
    if (b.x < 1000 * g_area.Left - 56000 || b.x > 1000 * g_area.Right + 56000 || b.y < 1000 * g_area.Top - 96000 ||
        b.y > 1000 * g_area.Bottom + 384000)
        b.state = kBirdGone;
}

// Frames 1 to 36 show a turn, one per 10 degrees; gliding and flapping start at 37. In layout 2,
// flapping at heading 120 with wing 9 gives 12 + 2 + 37 = 51. A result of 0 means there is nothing
// to draw.
int32_t BirdFrame(const TBird& b) {
    const int32_t s = std::abs(b.state);
    if (s == 3) return b.heading / 10 + 1;
    if (s != 1 && s != 2) return 0;
    const int32_t per = b.layout == 1 ? 24 : 6;
    const int32_t wing = s == 2 ? (b.layout == 1 ? b.wing : b.wing / 4) : 0;
    return b.heading / 60 * per + wing + 37;
}

void DrawBird(int32_t n) {
    TBird& b = Bird(n);
    const int32_t f = BirdFrame(b);
    if (f <= 0) return;
    const int32_t px = b.x / 1000, py = b.y / 1000;
    // The ground point, where the shadow lies, decides whether the bird is shown, although the
    // body is drawn higher. Over an unseen sector it stays visible for 30 ticks after it was last
    // seen.
    if (!PtInRect(px, py, g_area)) return;
    if (SectorSeenAt(px, py)) b.last_seen = GameTick;
    else if (GameTick - b.last_seen > 30) return;
    const TPicSet* shadow = SetOf(g_shadow[b.kind]);
    const TPicSet* body = SetOf(g_body[b.kind]);
    if (shadow != nullptr && f <= shadow->Count())
        AddBackPicture(px - ViewLeft, py - ViewTop, shadow, nullptr, static_cast<uint16_t>(f));
    if (body != nullptr && f <= body->Count())
        AddBackPicture(px - ViewLeft, (b.y - b.height) / 1000 - ViewTop, body, PaletteColours(g_palette[b.kind]),
                       static_cast<uint16_t>(f));
}

void DrawBirds() {
    for (int32_t n = 1; n <= g_count; ++n) DrawBird(n);
}

} // namespace korv
