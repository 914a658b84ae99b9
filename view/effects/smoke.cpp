/*
 * Keeps a queue of smoke puffs per vehicle number and turns it into pictures over the map. Once a
 * ring exists, SetSmokeStrength sets its delays and StepSmoke then ages, moves, retires and emits
 * puffs, in that order each tick. The newest entry is normally a puff still waiting: when its age
 * climbs past 0 it gets a place and a successor is queued behind it, so emission keeps itself
 * going. Drawing reads the same rings without changing them.
 */
#include "view/effects/smoke.h"

#include <algorithm>
#include <map>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_random.h"
#include "view/effects/wind.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// A map keeps an element in place while others come and go, so a pointer from RingOf holds until
// that ring is erased.
std::map<int32_t, TSmokeRing> g_rings;

uint8_t Next(uint8_t i) { return static_cast<uint8_t>((i + 1) % kSmokeRing); }

TSmokeRing* RingOf(const tjednotka* v) {
    if (v == nullptr) return nullptr;
    auto it = g_rings.find(v->number);
    return it == g_rings.end() ? nullptr : &it->second;
}

uint8_t Byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// One tick of movement: a wind drift of 5 adds 10 hundredths sideways, and the rise is 0.7 pixel
// before the puff's own dy.
void Drift(TSmokePuff& p) {
    p.x += p.dx + 2 * WindDrift();
    p.y += p.dy - 70;
}

} // namespace

void StartSmoke(const tjednotka* v, int32_t rate, int32_t life) {
    if (v == nullptr) return;
    TSmokeRing& r = g_rings[v->number];
    r = TSmokeRing{};
    r.min_delay = Byte(3 * rate), r.max_delay = Byte(6 * rate), r.life = Byte(life);
    // The first puff starts at -1 and so is emitted on the second ageing tick; with rate 0 the
    // ring starts empty.
    if (rate > 0) r.tail = 1, r.puffs[0].age = -1;
}

void SetSmokeStrength(const tjednotka* v, int32_t rate) {
    TSmokeRing* r = RingOf(v);
    if (r == nullptr) return;
    // An empty ring has no waiting puff to carry on from, so one is put in at age 0. Its old
    // position does not matter, as emission overwrites it.
    if (rate > 0 && r->head == r->tail) {
        r->puffs[r->tail].age = 0;
        r->tail = Next(r->tail);
    }
    // Rate 4 gives delays of 6 to 12 steps, rate 2 gives 3 to 6 and rate 1 exactly 3. Rate 0 gives
    // a max_delay of 0, which stops emission in StepSmoke.
    r->min_delay = Byte((rate + 1) / 2 * 3);
    r->max_delay = Byte(3 * rate);
}

void StepSmoke(const tjednotka* v) {
    TSmokeRing* r = RingOf(v);
    if (r == nullptr) return;
    const bool age_tick = GameTick % 4 == 0;
    // The puffs at the start of the step; one emitted now waits from the next.
    const uint8_t tail = r->tail;
    for (uint8_t i = r->head; i != tail; i = Next(i)) {
        TSmokePuff& p = r->puffs[i];
        if (!age_tick) {
            if (p.age > 0) Drift(p);
            continue;
        }
        const int8_t before = p.age;
        ++p.age;
        if (p.age > r->life) {
            // Puffs leave at the head, which suits their order: those ahead were emitted earlier
            // and outlive their time first.
            if (i == r->head) r->head = Next(r->head);
            continue;
        }
        if (before != 0) Drift(p);
        if (p.age != 1 || before != 0) continue;
        // One slot must stay free, or a full ring would have head equal to tail and look empty.
        if (Next(r->tail) != r->head && r->max_delay != 0) {
            const TPoint32 at = HexToScreen(v->x, v->y);
            p.x = 100 * at.x + EffectRandom18(120) - EffectRandom18(120);
            p.y = 100 * at.y + EffectRandom18(25) - EffectRandom18(25) - 400;
            p.dx = static_cast<int16_t>(EffectRandom18(30) - EffectRandom18(30));
            p.dy = static_cast<int16_t>(EffectRandom18(30) - EffectRandom18(30));
            p.size = static_cast<uint8_t>(EffectRandom18(2) + 2);
            const int32_t wait = r->min_delay + EffectRandom18(r->max_delay - r->min_delay + 1);
            r->puffs[r->tail] = TSmokePuff{};
            // A wait of 3 runs through -3, -2, -1, 0 and 1, so the next puff comes 4 steps later.
            // The cap of 127 keeps the negated value within the 8-bit age.
            r->puffs[r->tail].age = static_cast<int8_t>(-std::min(wait, 127));
            r->tail = Next(r->tail);
        } else {
            // Held at 0, the puff tries again on the next ageing tick, so smoke resumes once there
            // is room and a delay.
            p.age = 0;
        }
    }
}

void DrawSmoke(const tjednotka* v) {
    const TSmokeRing* r = RingOf(v);
    if (r == nullptr || r->head == r->tail) return;
    // Adding kSmokeRing - 1 steps back one slot without going below 0. The loop stops only after
    // the head, so an empty ring has to be turned away above.
    for (uint8_t i = static_cast<uint8_t>((r->tail + kSmokeRing - 1) % kSmokeRing);;
         i = static_cast<uint8_t>((i + kSmokeRing - 1) % kSmokeRing)) {
        const TSmokePuff& p = r->puffs[i];
        const int32_t k = p.size - 1;
        if (p.age > 0 && k >= 0 && k < 3 && SlotLoaded(FireCloudSets[k])) {
            const TPicSet* set = FireCloudSets[k].get();
            if (p.age <= set->Count())
                AddBackPicture(p.x / 100 - ViewLeft, p.y / 100 - 23 - ViewTop, set, nullptr, static_cast<uint16_t>(p.age));
        }
        if (i == r->head) break;
    }
}

void DrawAllSmoke() {
    for (const auto& [number, ring] : g_rings)
        if (const tjednotka* v = GetObjectByNumber(number); v != nullptr && v->placed != 0) DrawSmoke(v);
}

void ForgetSmoke(const tjednotka* v) {
    if (v != nullptr) g_rings.erase(v->number);
}

void ClearSmoke() { g_rings.clear(); }

const TSmokeRing* SmokeRingOf(const tjednotka* v) { return RingOf(v); }

bool RestoreSmokeRing(const tjednotka* v, int32_t min_delay, int32_t max_delay, int32_t life,
                      const std::vector<TSmokePuff>& puffs, std::string& why) {
    if (v == nullptr) return why = "smoke of no vehicle", false;
    if (static_cast<int32_t>(puffs.size()) > kSmokeRing - 1)
        return why = "smoke ring of " + std::to_string(puffs.size()) + " puffs (at most 14)", false;
    for (int32_t x : {min_delay, max_delay, life})
        if (x < 0 || x > 255) return why = "smoke setting " + std::to_string(x) + " is not 0 to 255", false;
    for (const TSmokePuff& p : puffs)
        if (p.age > 0 && p.size != 2 && p.size != 3) return why = "smoke puff size " + std::to_string(p.size), false;
    // All checks come before this point, so a refused record leaves the vehicle's present ring as
    // it was.
    TSmokeRing& r = g_rings[v->number];
    r = TSmokeRing{};
    r.min_delay = Byte(min_delay), r.max_delay = Byte(max_delay), r.life = Byte(life);
    for (const TSmokePuff& p : puffs) r.puffs[r.tail++] = p;
    return true;
}

} // namespace korv
