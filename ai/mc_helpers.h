#pragma once
// Small shared pieces of the commander's task kinds: the area a script gives
// a task, counted integer sets of at most 200 numbers, integer lists, the
// option elements of the creating calls, and the strength of a group of
// units with the comparison of two forces.
#include <cstdint>
#include <vector>

namespace korv {

struct tjednotka;
struct tobjectfigures;

constexpr int32_t kIntSetSize = 200;

// An area given by a script: kind 0 none, 1 a named area, 2 a circle.
struct tareaspec {
    uint8_t kind = 0;
    int32_t area = 0;
    int32_t x = 0, y = 0, radius = 0;
    bool operator==(const tareaspec&) const = default;
};

// At most 200 values in insertion order; duplicates where the routine allows.
struct tintset {
    int32_t count = 0;
    int32_t values[kIntSetSize] = {};
};

// Integer lists hold unit numbers in order, the front first.
using tintlist = std::vector<int32_t>;

// One element of a task's option list: a signed flag (pair false, id the
// signed value) or a pair [id, value] whose value is one number or a list.
struct tmcoption {
    int32_t id = 0;
    bool pair = false;
    bool has_value = false;
    bool value_is_list = false;
    std::vector<int32_t> value;
    int32_t Int() const { return value.empty() ? 0 : value.front(); }
};
tmcoption McFlag(int32_t signed_id);
tmcoption McPair(int32_t id, int32_t value);
tmcoption McPairList(int32_t id, std::vector<int32_t> values);

// The fighting value of a group: rows by category (1 human or animal,
// 2 machine, 3 building), columns by damage kind 1..3.
struct tstrength {
    int32_t REFF[3][3] = {};
    int32_t CEFF[3] = {};
    int32_t SUM = 0;
    bool operator==(const tstrength&) const = default;
};

// The seven figures of an object as the commander reads them.
struct tunitfigures {
    int32_t life = 0, speed = 0, defence = 0, sight = 0, range = 0;
    int32_t attack[3] = {};
};

// Area specifications.
void ParseAreaSpec(tareaspec& spec, const tmcoption& option);
bool IsUnitInAreaSpec(const tjednotka* o, const tareaspec& spec);
// The hex a move order to the area goes to: the circle's centre, or a hex of
// the named area's rectangle (its first marked hex); false for none.
bool AreaSpecTarget(const tareaspec& spec, int32_t& x, int32_t& y);

// Integer sets.
void AddToIntSet(tintset& set, int32_t value);
bool IntSetContains(int32_t value, const tintset& set);
bool RemoveFromIntSet(int32_t value, tintset& set);
bool AddToIntSetUnique(int32_t value, tintset& set);
bool AddToIntSetGuarded(int32_t value, tintset& set);
bool RemoveIntSetAt(int32_t index, tintset& set);
void ClearIntSet(tintset& set);

// Integer lists.
void PushIntNode(int32_t value, tintlist& list);
void RemoveIntNode(int32_t value, tintlist& list);
bool RemoveIntNodeIf(int32_t value, tintlist& list);
bool ListContainsInt(int32_t value, const tintlist& list);

// Strength.
// The strength of one unit before its attacks: 0 at life 250 or less.
int32_t ComputeUnitStrength(int32_t life, int32_t speed, int32_t sight, int32_t range, int32_t defence);
void ComputeUnitStrength3(const tunitfigures& f, int32_t out[3]);
void ComputeObjectStrength(const tjednotka* o, int32_t out[3]);
void AddStrengthOf(tstrength& s, int32_t category, const tunitfigures& f);
void AddUnitStrength(tstrength& s, const tjednotka* o);
void ClearStrength(tstrength& s);
// The advantage of force own over force other; own_weights (three values)
// receives the final weights of the own side when given.
double CompareStrength(const tstrength& own, const tstrength& other, double* own_weights = nullptr);

// The figures of an object for the strength: its life and the figures of
// GetObjectParameters (or of a preview).
tunitfigures UnitFigures(const tjednotka* o);
tunitfigures UnitFigures(int32_t life, const tobjectfigures& f);

} // namespace korv
