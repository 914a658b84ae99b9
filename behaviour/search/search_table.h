#pragma once
// A fixed table of searches on the current map, for checking that the path
// search gives the same results everywhere: a human across the map and to
// an unreachable hex, a vehicle of each movement type in far and close mode,
// a dual-drive vehicle, a behemoth, a retreat and a make-way request. The
// searching units are records outside the object table, at fixed hexes of
// the scenario map; the tick's search budget is left as it was.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tsearchtablerow {
    std::string name;
    int32_t result = 0;
    int32_t best_score = 0;
    int32_t expansions = 0;
    uint64_t order_hash = 0; // the order in which nodes were expanded
};

std::vector<tsearchtablerow> RunSearchTable();
// The same for vehicles that turn away from the target (not in the digest
// runs of the fixed table).
std::vector<tsearchtablerow> RunReverseSearchTable();
// One value over all rows.
uint64_t SearchTableDigest(const std::vector<tsearchtablerow>& rows);

} // namespace korv
