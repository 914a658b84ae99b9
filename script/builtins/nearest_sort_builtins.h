#pragma once
// The nearest unit of a list, and lists ordered by the keys of another.
namespace korv {

// Binds NearestUnitToXY, NearestUnitToUnit, AllNearestUnitToUnit,
// SortListByListAsc, SortListByListDesc, WorstFromListByList and
// BestFromListByList.
void RegisterNearestSortBuiltins();

} // namespace korv
