/*
 * Builds option elements and turns an area option into a specification that a unit's hex can be
 * tested against or that yields a target hex. Number sets and lists are edited in place. For
 * strength, an object's figures become one value per damage kind, these are summed into a group
 * record, and two such records are weighed against each other. State lives only in the records
 * passed in.
 */
#include "ai/mc_helpers.h"

#include <algorithm>
#include <cmath>

#include "script/areas.h"
#include "world/geometry/hex.h"
#include "world/info/object_figures.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

tmcoption McFlag(int32_t signed_id) {
    tmcoption o;
    o.id = signed_id;
    return o;
}

// Leaves value_is_list false, which makes ParseAreaSpec take the number as a named area.
tmcoption McPair(int32_t id, int32_t value) {
    tmcoption o;
    o.id = id;
    o.pair = true;
    o.has_value = true;
    o.value = {value};
    return o;
}

tmcoption McPairList(int32_t id, std::vector<int32_t> values) {
    tmcoption o;
    o.id = id;
    o.pair = true;
    o.has_value = true;
    o.value_is_list = true;
    o.value = std::move(values);
    return o;
}

void ParseAreaSpec(tareaspec& spec, const tmcoption& option) {
    // The reset comes first, so a list of fewer than three numbers leaves kind 0, which matches no
    // unit.
    spec = tareaspec{};
    if (option.value_is_list) {
        if (option.value.size() < 3) return;
        spec.kind = 2;
        spec.x = option.value[0];
        spec.y = option.value[1];
        spec.radius = option.value[2];
        return;
    }
    spec.kind = 1;
    spec.area = option.Int();
}

namespace {

// The hex of an object, or of the vehicle or building a human is in.
void PositionOf(const tjednotka* o, int32_t& x, int32_t& y) {
    const tjednotka* at = o;
    if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) at = h->inside;
    x = at->x;
    y = at->y;
}

bool InNamedArea(int32_t area, int32_t x, int32_t y) {
    const tarea* a = GetArea(area);
    if (a == nullptr || a->bitmap == nullptr) return false;
    const tareabitmap& m = *a->bitmap;
    // The bitmap covers a rectangle starting at x0, y0: with x0 = 40, map column 43 is bitmap
    // column 3. Hexes outside it never reach At.
    const int32_t px = x - m.x0, py = y - m.y0;
    if (px < 0 || py < 0 || px >= m.width || py >= m.height) return false;
    return (m.At(px, py) & 1) != 0;
}

} // namespace

bool IsUnitInAreaSpec(const tjednotka* o, const tareaspec& spec) {
    if (o == nullptr) return false;
    int32_t x = 0, y = 0;
    PositionOf(o, x, y);
    switch (spec.kind) {
    case 1: return InNamedArea(spec.area, x, y);
    case 2: return HexDistance(x, y, spec.x, spec.y) <= spec.radius;
    default: return false;
    }
}

// Scans a named area row by row, so the lowest y wins, then the lowest x. On false x and y are
// left unset.
bool AreaSpecTarget(const tareaspec& spec, int32_t& x, int32_t& y) {
    if (spec.kind == 2) {
        x = spec.x;
        y = spec.y;
        return true;
    }
    if (spec.kind != 1) return false;
    const tarea* a = GetArea(spec.area);
    if (a == nullptr || a->bitmap == nullptr) return false;
    const tareabitmap& m = *a->bitmap;
    for (int32_t py = 0; py < m.height; ++py)
        for (int32_t px = 0; px < m.width; ++px)
            if ((m.At(px, py) & 1) != 0) {
                x = m.x0 + px;
                y = m.y0 + py;
                return true;
            }
    return false;
}

// ---- Integer sets ----

void AddToIntSet(tintset& set, int32_t value) {
    if (set.count < 0 || set.count >= kIntSetSize) return;
    set.values[set.count++] = value;
}

bool IntSetContains(int32_t value, const tintset& set) {
    for (int32_t i = 0; i < set.count && i < kIntSetSize; ++i)
        if (set.values[i] == value) return true;
    return false;
}

// RemoveIntSetAt counts from 1, hence the + 1. Only the first match goes.
bool RemoveFromIntSet(int32_t value, tintset& set) {
    for (int32_t i = 0; i < set.count && i < kIntSetSize; ++i)
        if (set.values[i] == value) return RemoveIntSetAt(i + 1, set);
    return false;
}

// True means the value was already there. False means it was new, even if the set was full and
// AddToIntSet dropped it.
bool AddToIntSetUnique(int32_t value, tintset& set) {
    if (IntSetContains(value, set)) return true;
    AddToIntSet(set, value);
    return false;
}

bool AddToIntSetGuarded(int32_t value, tintset& set) {
    if (set.count > kIntSetSize) return false;
    return AddToIntSetUnique(value, set);
}

bool RemoveIntSetAt(int32_t index, tintset& set) {
    if (index < 1 || index > set.count || index > kIntSetSize) return false;
    // Moves the tail down by one to keep the order: removing index 2 from 7, 8, 9 leaves 7, 9.
    std::copy(set.values + index, set.values + set.count, set.values + index - 1);
    --set.count;
    return true;
}

void ClearIntSet(tintset& set) { set.count = 0; }

// ---- Integer lists ----

void PushIntNode(int32_t value, tintlist& list) { list.insert(list.begin(), value); }

void RemoveIntNode(int32_t value, tintlist& list) { RemoveIntNodeIf(value, list); }

bool RemoveIntNodeIf(int32_t value, tintlist& list) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool ListContainsInt(int32_t value, const tintlist& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// ---- Strength ----

int32_t ComputeUnitStrength(int32_t life, int32_t speed, int32_t sight, int32_t range, int32_t defence) {
    if (life <= 250) return 0;
    // The floor of 5 keeps a zero figure from making the whole product zero.
    const double sp = std::max(speed, 5), si = std::max(sight, 5), ra = std::max(range, 5);
    const double base = std::nearbyint(std::sqrt(std::sqrt(si / 10.0) * (sp / 20.0 * ra / 10.0)) * defence);
    // Life 1000 gives the full base. With speed 20, sight 10, range 10 and defence 100 the base is
    // 100, and life 590 gives 410 * 100 / 820 = 50.
    const int64_t s = (static_cast<int64_t>(life) - 180) * static_cast<int64_t>(base) / 820;
    return static_cast<int32_t>(s);
}

void ComputeUnitStrength3(const tunitfigures& f, int32_t out[3]) {
    const int32_t s = ComputeUnitStrength(f.life, f.speed, f.sight, f.range, f.defence);
    for (int32_t j = 0; j < 3; ++j) out[j] = f.attack[j] * s;
}

tunitfigures UnitFigures(const tjednotka* o) {
    if (o == nullptr) return tunitfigures{};
    return UnitFigures(o->life, GetObjectParameters(o));
}

tunitfigures UnitFigures(int32_t life, const tobjectfigures& p) {
    tunitfigures f;
    f.life = life;
    f.speed = p.speed;
    f.defence = p.defence;
    f.sight = p.sight;
    f.range = p.range;
    for (int32_t j = 0; j < 3; ++j) f.attack[j] = p.attack[j];
    return f;
}

void ComputeObjectStrength(const tjednotka* o, int32_t out[3]) { ComputeUnitStrength3(UnitFigures(o), out); }

void AddStrengthOf(tstrength& s, int32_t category, const tunitfigures& f) {
    // The category becomes a row index below, so others are turned away. CEFF stays the sum of its
    // row, SUM of all cells.
    if (category < 1 || category > 3) return;
    int32_t v[3];
    ComputeUnitStrength3(f, v);
    for (int32_t j = 0; j < 3; ++j) {
        s.REFF[category - 1][j] += v[j];
        s.CEFF[category - 1] += v[j];
        s.SUM += v[j];
    }
}

void AddUnitStrength(tstrength& s, const tjednotka* o) { AddStrengthOf(s, GetObjectCategory(o), UnitFigures(o)); }

void ClearStrength(tstrength& s) { s = tstrength{}; }

namespace {

// W[side][i] := sum over j of REFF[i][j] x W[opposite][j], then normalised.
void Weigh(const tstrength& side, const double opposite[3], double out[3]) {
    double total = 0;
    for (int32_t i = 0; i < 3; ++i) {
        double w = 0;
        for (int32_t j = 0; j < 3; ++j) w += side.REFF[i][j] * opposite[j];
        out[i] = w;
        total += w;
    }
    // The weights add up to 1, or are all zero when the total is zero, which avoids a division by
    // zero.
    for (int32_t i = 0; i < 3; ++i) out[i] = total != 0 ? out[i] / total : 0.0;
}

// Sums each damage kind over the three categories, then weighs kind j by the opposite side's
// weight for category j.
double Effective(const tstrength& side, const double weights[3]) {
    double e = 0;
    for (int32_t j = 0; j < 3; ++j) {
        const double column = static_cast<double>(side.REFF[0][j]) + side.REFF[1][j] + side.REFF[2][j];
        e += column * weights[j];
    }
    return e;
}

} // namespace

double CompareStrength(const tstrength& own, const tstrength& other, double* own_weights) {
    double w_own[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    double w_other[3] = {0, 0, 0};
    // Without strength on both sides there is nothing to weigh, so fixed results are returned.
    if (own.SUM == 0 || other.SUM == 0) {
        if (own_weights != nullptr) std::copy(w_own, w_own + 3, own_weights);
        if (own.SUM == 0 && other.SUM == 0) return 1;
        return own.SUM == 0 ? 0 : 99999;
    }
    // Each side's weights depend on the other's, so they are refined in turn, always from the
    // newest values. With only humans and damage kind 1, 10 against 5, all weight lands on the
    // first category and the result is 10 / 5 = 2.
    for (int32_t step = 0; step < 3; ++step) {
        Weigh(other, w_own, w_other);
        Weigh(own, w_other, w_own);
    }
    if (own_weights != nullptr) std::copy(w_own, w_own + 3, own_weights);
    const double e_own = Effective(own, w_other);
    const double e_other = Effective(other, w_own);
    return e_other != 0 ? e_own / e_other : 0.0;
}

} // namespace korv
