#pragma once
// The one work record of every path search: two open lists packed into one
// array of nodes, a goal grid (which states end the search and at what extra
// price), a cost grid (the cheapest known cost of every state), the best goal
// found so far with the first moves of the path to it, the target of the
// heuristic and the flags that one search leaves for the next.
//
// Three layouts share the grids: flat (humans, a state is a hex), facing
// (vehicles, hex and facing 0..6, 6 meaning any facing) and dual (vehicles
// that switch between two drives, hex, facing and gear 1..2). Every search
// resets the layout it uses, so the layouts may overlap in storage.
//
// The order in which nodes leave the lists decides the results, and every
// machine of a multiplayer game must reproduce it exactly.
#include <cstdint>

namespace korv {

class TStateHasher;

constexpr int32_t kSearchNodes = 96000;
constexpr int32_t kSearchColumns = 261;
constexpr int32_t kSearchRows = 200;
constexpr int32_t kFlatStates = kSearchColumns * kSearchRows;  // 52,200
constexpr int32_t kFacingStates = kFlatStates * 7;             // 365,400
constexpr int32_t kDualStates = kFacingStates * 2;             // 730,800
constexpr int32_t kNoScore = 32767;
constexpr int32_t kMaxStoredCost = 32767;
constexpr uint8_t kNoGoal = 255;
constexpr uint8_t kMaxGoalWeight = 254;
constexpr int32_t kFarPlanLimit = 16777216;
constexpr int32_t kClosePlanLimit = 2147483647;
constexpr int32_t kAnyFacing = 6;

enum class TSearchLayout : uint8_t { Flat, Facing, Dual };

struct tsearchnode {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t facing = 0;
    uint8_t gear = 0;
    int32_t plan = 0;
    int32_t cost = 0;
};

struct tsearchwork {
    tsearchnode nodes[kSearchNodes];
    int32_t front = 1;      // next free entry of the front list (1-based)
    int32_t back = kSearchNodes; // the back list holds back+1..96000
    bool current_front = true;
    int32_t best_score = kNoScore;
    int32_t best_plan = 0;
    int32_t target_x = 0, target_y = 0;
    int32_t heuristic = 25;
    bool budget_out = false;
    bool goals_marked = false;
    bool wall_pass = false;
    bool already_there = false;
    // Set for a vehicle that runs over environment elements: its steps are
    // priced by the clearing cost.
    bool clearing = false;
    int32_t expansions = 0;
    int32_t plan_limit = kFarPlanLimit;
    TSearchLayout layout = TSearchLayout::Flat;
    uint8_t goal[kFacingStates];
    int16_t cost[kDualStates];
};

// The record of the whole run; never freed, zero before the first search.
tsearchwork& SearchWork();
// The shared record's figures of the last search back to their start
// values (a new world).
void ResetSearchWorkFigures();

inline int32_t FlatIndex(int32_t x, int32_t y) { return x * kSearchRows + y; }
inline int32_t FacingIndex(int32_t x, int32_t y, int32_t f) { return (x * kSearchRows + y) * 7 + f; }
inline int32_t DualIndex(int32_t x, int32_t y, int32_t f, int32_t gear) { return FacingIndex(x, y, f) * 2 + gear - 1; }
// Whether (x, y) lies inside the grids' capacity (not the map).
inline bool InSearchGrid(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(kSearchColumns) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(kSearchRows);
}

// Appends move m to plan code c while c is below the limit: four moves at
// most, or seven in the seven-move variants.
int32_t AppendPlanMove(int32_t c, int32_t m, int32_t limit, bool seven);

void ResetSearchFlat(tsearchwork& w);
void ResetSearchFacing(tsearchwork& w);
void ResetSearchDual(tsearchwork& w);

// Offers a state to the current list (to_current) or the next list. A state
// not cheaper than known is dropped; a goal's score is recorded; an exact
// goal is not placed. With every node of both lists in use the offer is
// refused and the state stays unreached. A cost above 32,767 is stored as
// 32,767.
void PushFlat(tsearchwork& w, int32_t x, int32_t y, bool to_current, int32_t cost, int32_t move, int32_t parent);
void PushFacing4(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                 int32_t parent);
void PushFacing7(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                 int32_t parent);
void PushDual4(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current, int32_t cost,
               int32_t move, int32_t parent);
void PushDual7(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current, int32_t cost,
               int32_t move, int32_t parent);

// Takes the next fresh node of the current list (stale nodes are dropped);
// false when the list is empty.
bool PopFlat(tsearchwork& w, tsearchnode& n);
bool PopFacing(tsearchwork& w, tsearchnode& n);
bool PopDual(tsearchwork& w, tsearchnode& n);

bool IsCurrentListEmpty(const tsearchwork& w);
inline void SwitchLists(tsearchwork& w) { w.current_front = !w.current_front; }

// What one search leaves for the next: the flags, the plan limit, the best
// score and plan.
void HashSearchWork(TStateHasher& h);

} // namespace korv
