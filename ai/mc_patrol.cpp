/*
 * Runs a patrol task bound to a registry. Creation takes the units and turns the registry's
 * guarded area into a byte map of hexes. Each decision then ages that map and either reports a
 * registered enemy or sends idle members to a random hex, favouring those long unseen. The
 * registry sets the rhythm through its countdown, and a patrol without a live registry ends
 * itself. The patrol holds a plain pointer to the registry and is counted in its patrolCount, so
 * creation and freeing must stay in balance. Saving and loading carry the aged map along as text.
 */
#include "ai/mc_patrol.h"

#include <algorithm>
#include <string>

#include "ai/mc_kind_common.h"
#include "ai/mc_registry.h"
#include "ai/mc_save_helpers.h"
#include "ai/mc_tasks.h"
#include "core/random.h"
#include "core/savestream.h"
#include "script/areas.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// The result holds pointers into p, so the shared option, save and load helpers work directly on
// its fields; it must not outlive p.
tmcretreat Retreat(tmcpatrol& p) {
    return {&p.areaDontLeave, &p.retreatLivesPeople, &p.retreatLivesVehicles,
            &p.areaRetreatPeople, &p.areaRetreatVehicles, &p.outOfFuel};
}

bool OnMap(int32_t x, int32_t y) { return CurrentMap != nullptr && !IsOutsideMap(x, y); }

int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One decision in fixed order: age the map, report an enemy, and only then hand out moves. The
// ageing comes first so that the map stays current even when an enemy ends the decision early.
void Decide(tmcpatrol& p) {
    tmcregistry& r = *p.registry;
    tintset usable;
    for (int32_t n : p.members)
        if (IsMcUsable(GetObjectByNumber(n), r.side)) AddToIntSet(usable, n);
    if (tpatrolmap* m = p.patrolMap.get()) {
        const int32_t slot = GetVisionSlot(r.side);
        for (int32_t row = 0; row < m->height; ++row)
            for (int32_t col = 0; col < m->width; ++col) {
                uint8_t& b = m->bytes[static_cast<size_t>(row) * m->width + col];
                const int32_t x = m->left + col, y = m->top + row;
                if (b == 0 || !OnMap(x, y)) continue;
                // Stopping at 255 matters: a wrap to 0 would drop the hex from the patrol for
                // good. A hex last seen nine decisions ago stands at 1 + 9 = 10.
                if (Hex(x, y).vis[slot] < 1) {
                    if (b != 255) ++b;
                } else {
                    // Back to 1 and not to 0, since 0 marks a hex outside the patrolled area.
                    b = 1;
                }
            }
    }
    // Only the first registered unit that still exists is reported, so a decision raises at most
    // one sighting.
    for (int32_t i = 0; i < r.registeredCount; ++i)
        if (GetObjectByNumber(r.registered[i]) != nullptr) {
            raise_event2(kEvMcPatrolSeesEnemy, p.regId, r.registered[i]);
            return;
        }
    // The list may name only units that are gone by now. The members then get no new moves until a
    // later scan has emptied the list.
    if (r.registeredCount > 0) return;
    const bool area = r.areaToGuard.kind == 1 || r.areaToGuard.kind == 2;
    for (int32_t i = 0; i < usable.count; ++i) {
        tjednotka* o = GetObjectByNumber(usable.values[i]);
        // An outOfFuel of -1 switches the check off. The event repeats at each decision that gets
        // this far while the fuel is below the limit, and it does not keep the vehicle from being
        // sent on.
        if (const tvehicle* v = AsVehicle(o); v != nullptr && p.outOfFuel != -1 && v->fuel < p.outOfFuel)
            raise_event2(kEvMcPatrolOutOfFuel, p.regId, v->number);
        int32_t x = 0, y = 0;
        // FindPatrolHex stands last in the condition, so random numbers are drawn only for a
        // member without orders.
        if (o->orders == nullptr && area && p.patrolMap && FindPatrolHex(*p.patrolMap, x, y))
            AppendMcMove(o, p.aggressive != 0 ? 'a' : 'M', x, y);
    }
}

} // namespace

// A kind other than 1 or 2 gives nullptr. A missing area, bitmap or current map gives a map of
// size 0 instead, which FindPatrolHex turns down.
std::unique_ptr<tpatrolmap> BuildPatrolMap(const tareaspec& area) {
    if (area.kind == 1) {
        auto m = std::make_unique<tpatrolmap>();
        const tarea* a = GetArea(area.area);
        if (a == nullptr || a->bitmap == nullptr) return m;
        const tareabitmap& b = *a->bitmap;
        m->left = b.x0;
        m->top = b.y0;
        m->width = b.width;
        m->height = b.height;
        m->bytes.assign(static_cast<size_t>(b.width) * b.height, 0);
        for (int32_t row = 0; row < b.height; ++row)
            for (int32_t col = 0; col < b.width; ++col)
                m->bytes[static_cast<size_t>(row) * b.width + col] =
                    OnMap(b.x0 + col, b.y0 + row) && (b.At(col, row) & 1) != 0 ? 1 : 0;
        return m;
    }
    if (area.kind != 2) return nullptr;
    auto m = std::make_unique<tpatrolmap>();
    if (CurrentMap == nullptr) return m;
    // The first pass finds the bounding rectangle of the valid hexes, the second fills it. The
    // extremes start inverted, so left > right afterwards means that no hex was found.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    // A negative radius counts as 0, which leaves just the centre hex.
    const int32_t r = std::max(area.radius, 0);
    // Every hex within the radius lies within 2r columns and r rows of the centre.
    for (int32_t y = area.y - r; y <= area.y + r; ++y)
        for (int32_t x = area.x - 2 * r; x <= area.x + 2 * r; ++x)
            if (OnMap(x, y) && HexDistance(x, y, area.x, area.y) <= r) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (left > right) return m;
    m->left = left;
    m->top = top;
    m->width = right - left + 1;
    m->height = bottom - top + 1;
    m->bytes.assign(static_cast<size_t>(m->width) * m->height, 0);
    for (int32_t row = 0; row < m->height; ++row)
        for (int32_t col = 0; col < m->width; ++col) {
            const int32_t x = left + col, y = top + row;
            // The rectangle also covers hexes beyond the radius; they stay 0.
            m->bytes[static_cast<size_t>(row) * m->width + col] =
                OnMap(x, y) && HexDistance(x, y, area.x, area.y) <= r ? 1 : 0;
        }
    return m;
}

// Each attempt draws random hexes against a falling threshold, then tests whether the chosen one
// is free. On false, x and y may hold a hex that was turned down.
bool FindPatrolHex(const tpatrolmap& map, int32_t& x, int32_t& y) {
    if (map.width <= 0 || map.height <= 0) return false;
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        int32_t threshold = 10;
        bool chosen = false;
        int32_t col = 0, row = 0;
        for (int32_t k = 1; k <= 60 && !chosen; ++k) {
            // Draws 1 to 5 need a byte of at least 10, draws 6 to 11 at least 9, and so on, so
            // long unseen hexes win early and recently seen ones still get a turn.
            if (k % 6 == 0) --threshold;
            col = StreamRandom12(map.width);
            row = StreamRandom12(map.height);
            chosen = map.bytes[static_cast<size_t>(row) * map.width + col] >= threshold;
        }
        if (!chosen) continue;
        // From rectangle offsets to map coordinates, which IsMcFreeHex and the caller work with.
        x = col + map.left;
        y = row + map.top;
        if (IsMcFreeHex(x, y)) return true;
    }
    return false;
}

// Expects t.id to be set already. Without a live registry the side stays 0 and no map is built;
// the first step then ends the task.
void McPatrolCreate(int32_t slot, const tintlist& units, int32_t reg_id, const std::vector<tmcoption>& options) {
    tmctask& t = McTaskTable[slot];
    t.patrolData = std::make_unique<tmcpatrol>();
    tmcpatrol& p = *t.patrolData;
    p.id = t.id;
    p.regId = reg_id;
    p.registry = LiveRegistry(reg_id);
    if (p.registry != nullptr) {
        // Taken back by McPatrolFree.
        ++p.registry->patrolCount;
        // Must precede TakeMembers, which is given the side.
        p.side = p.registry->side;
    }
    p.members = TakeMembers(t.id, units, p.side);
    const tmcretreat rt = Retreat(p);
    for (const tmcoption& o : options) {
        if (ApplyRetreatOption(rt, o) || o.pair) continue;
        // The sign is the switch: 11 turns aggressive moves on, -11 turns them off.
        if (o.id == 11 || o.id == -11) p.aggressive = o.id > 0 ? 1 : 0;
    }
    // A copy of the area as it is now; the steps age this map but do not rebuild it when the
    // registry's area changes.
    if (p.registry != nullptr) p.patrolMap = BuildPatrolMap(p.registry->areaToGuard);
}

void McPatrolStep(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcpatrol* p = t.patrolData.get();
    if (p == nullptr) return;
    if (LiveRegistry(p->regId) == nullptr || p->registry == nullptr) {
        // The id is copied because the slot may no longer hold it once the task is being killed.
        const int32_t id = t.id;
        raise_event2(kEvMcDone, id, -1);
        KillMcTask(id);
        return;
    }
    // The registry sets its countdown to 1 when it scans, so the patrol decides on a fresh list.
    if (p->registry->countdown != 1) return;
    Decide(*p);
}

void McPatrolFree(int32_t slot) {
    tmctask& t = McTaskTable[slot];
    tmcpatrol* p = t.patrolData.get();
    if (p == nullptr) return;
    // The pointer is null when the registry itself is being freed, as McRegistryFree clears it
    // before killing the patrol.
    if (p->registry != nullptr) --p->registry->patrolCount;
    t.patrolData.reset();
}

void McPatrolSave(const tmcpatrol& p) {
    using namespace mckw;
    SaveKeywordInt(IDENT, p.id);
    SaveKeywordInt(SIDE, p.side);
    SaveKeywordInt(REGID, p.regId);
    SaveKeywordList(UNITS, p.members);
    // Retreat needs a mutable patrol for its pointers; the cast serves only to hand them to the
    // save helper.
    SaveRetreatAreas(Retreat(const_cast<tmcpatrol&>(p)));
    SaveKeywordInt(OUT_OF_FUEL, p.outOfFuel);
    SaveKeywordInt(RETREAT_LIVES_PEOPLE, p.retreatLivesPeople);
    SaveKeywordInt(RETREAT_LIVES_VEHICLES, p.retreatLivesVehicles);
    // The aggressive flag, so that a loaded patrol moves as the saved one.
    if (p.aggressive != 0) SaveKeywordInt(AGGRESSIVITY, p.aggressive);
    if (const tpatrolmap* m = p.patrolMap.get()) {
        SaveWriteKeywordLn(AREAS);
        SaveIndent();
        SaveWriteInt(m->left);
        SaveWriteInt(m->top);
        SaveWriteInt(m->width);
        SaveWriteInt(m->height);
        SaveNewLine();
        static const char* const digits = "0123456789ABCDEF";
        for (int32_t row = 0; row < m->height; ++row) {
            std::string text;
            for (int32_t col = 0; col < m->width; ++col) {
                const uint8_t b = m->bytes[static_cast<size_t>(row) * m->width + col];
                // Two digits per byte, high half first: 26 becomes "1A".
                text += digits[b >> 4];
                text += digits[b & 15];
            }
            SaveWriteString(text);
            SaveNewLine();
        }
        SaveUnindent();
        SaveWriteKeywordLn(END_OF_AREAS);
    }
}

std::unique_ptr<tmcpatrol> McPatrolLoad() {
    using namespace mckw;
    auto p = std::make_unique<tmcpatrol>();
    // Replaces the defaults of 250 and -1, so a value without a record in the save loads as 0.
    p->retreatLivesPeople = p->retreatLivesVehicles = 0;
    p->outOfFuel = 0;
    const tmcretreat rt = Retreat(*p);
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        if (k == END_OF_SPECS) return p;
        if (LoadRetreatRecord(rt, k)) continue;
        switch (k) {
        case IDENT: p->id = LoadReadInt(); break;
        case SIDE: p->side = LoadIntIn(0, kSides - 1); break;
        case REGID:
            p->regId = LoadReadInt();
            // patrolCount is not raised here, because the registry saves and loads that number
            // itself.
            p->registry = BindSavedRegistry(p->regId);
            break;
        case UNITS: LoadIntList(p->members); break;
        case AGGRESSIVITY: p->aggressive = LoadFlag(); break;
        case AREAS: {
            auto m = std::make_unique<tpatrolmap>();
            m->left = LoadReadInt();
            m->top = LoadReadInt();
            // The rectangle lies within the map grid's rows and columns.
            m->width = LoadIntIn(0, kMapRowCells);
            m->height = LoadIntIn(0, kMapMaxRows);
            m->bytes.assign(static_cast<size_t>(m->width) * m->height, 0);
            for (int32_t row = 0; row < m->height; ++row) {
                const std::string text = LoadReadString();
                int32_t col = 0, high = -1;
                for (char c : text) {
                    const int32_t v = HexValue(c);
                    // Characters that are not hex digits are skipped without disturbing the
                    // pairing.
                    if (v < 0) continue;
                    if (high < 0) {
                        high = v;
                        continue;
                    }
                    // "1A" gives 1 * 16 + 10 = 26. Pairs beyond the width are dropped, and a short
                    // row leaves its remaining hexes at 0.
                    if (col < m->width) m->bytes[static_cast<size_t>(row) * m->width + col] = static_cast<uint8_t>(high * 16 + v);
                    ++col;
                    high = -1;
                }
            }
            const uint8_t end = LoadReadKeyword();
            if (end != END_OF_AREAS) RaiseUnexpectedKeyword(end);
            p->patrolMap = std::move(m);
            break;
        }
        case 0: RaiseUnknownKeyword();
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv
