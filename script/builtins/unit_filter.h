#pragma once
// Unit filters: a script list that states a condition on one unit, built
// from f_and, f_or, f_not and the test operators; the built-ins that apply
// one to many units; and the two routines that turn script lists into a
// unit's orders and into a battle flag's options.
#include <cstdint>
#include <vector>

#include "script/value.h"

namespace korv {

struct tjednotka;

// Whether unit u satisfies the filter (a list value; an empty list is true).
// A malformed filter is reported as a run-time fault of the calling thread
// and counts as false.
bool EvalUnitFilter(const tjednotka* u, const tvar& filter);
// The placed units that pass the filter, in number order; the units
// standing in named area a that pass it, the area's hexes row by row.
std::vector<int32_t> FilterAllUnits(const tvar& filter);
std::vector<int32_t> FilterUnitsInArea(int32_t area, const tvar& filter);
// Whether object n stands in named area a (a human inside a vehicle or
// building at its container's hex).
bool IsUnitInArea(int32_t n, int32_t a);
// Whether named area a exists and its hex mask holds (x, y).
bool AreaExists(int32_t a);
bool AreaHoldsHex(int32_t a, int32_t x, int32_t y);
// "Filter error: " message "  Result set to false", as a run-time fault.
void ReportFilterError(const char* message);

// Appends one commanded order per element of the task list to object n's
// orders; false at the first element that lacks one of its seven items.
bool AppendScriptTaskList(int32_t n, const tvar& tasks);

// The options of one battle flag: damage factors (percent of the damage
// taken) against human, vehicle and building damage, radius, percentage.
struct TBattleFlagOptions {
    uint16_t factor[3] = {100, 100, 100};
    int32_t radius = 0;
    int32_t percent = 0;
};
// Where the battle flags live. The default reads the world's flag at a
// position (1..count) into a working copy and stores the options back into
// it; a position without a flag gives nil, and the options are then read
// and checked but kept nowhere.
class TBattleFlagHook {
public:
    virtual ~TBattleFlagHook() = default;
    virtual TBattleFlagOptions* Flag(int32_t number);
    virtual void Stored(int32_t number, const TBattleFlagOptions& options);

private:
    TBattleFlagOptions working_;
};
void SetBattleFlagHook(TBattleFlagHook* hook);
// Reads the option list ([kind, value] pairs) into flag f's options.
void ApplyBattleFlagOptions(int32_t f, const tvar& options);
void ApplyBattleFlagOptionsTo(TBattleFlagOptions& flag, const tvar& options);

// Binds FilterAllUnits, FilterUnitsInArea, FilterUnitsExceptArea and UnitFilter.
void RegisterFilterBuiltins();

} // namespace korv
