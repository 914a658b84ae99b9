#pragma once
// The computer commander's tasks of the large-world benchmarks: per side
// 0..8 a registry over a circle of radius 12 around one of its units, a
// defence of 40 units, an attack of 20 and a patrol of 20, over the objects
// numbered side + 1, side + 10, ... of a full table.
#include <cstdint>
#include <vector>

#include "ai/mc_attack.h"
#include "ai/mc_defend.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_tasks.h"
#include "world/objects/objects.h"

namespace korv::bench {

inline int32_t NewTask(uint8_t kind, int32_t importance) {
    const int32_t id = AllocMcTask();
    StartMcTask(id, kind, importance);
    return McSlotOf(id);
}

inline void MakeSideTasks() {
    for (int32_t side = 0; side < 9; ++side) {
        std::vector<int32_t> own;
        for (int32_t n = 1 + side; n <= kMaxObjects; n += 9) own.push_back(n);
        const tjednotka* centre = GetObjectByNumber(own[own.size() / 2]);
        const int32_t reg = NewTask(kMcRegistry, 0);
        McRegistryCreate(reg, side, {McFlag(7), McPair(1, 35 + side), McPairList(2, {centre->x, centre->y, 12})});
        const int32_t reg_id = McTaskTable[reg].id;
        const tintlist pool(own.begin(), own.begin() + 40);
        const tintlist attackers(own.begin() + 40, own.begin() + 60);
        const tintlist patrol(own.begin() + 60, own.begin() + 80);
        McDefendCreate(NewTask(kMcDefend, 5), pool, reg_id, {});
        const int32_t att = NewTask(kMcAttack, 4);
        SetMcTaskUnits(att, attackers, false);
        McAttackCreate(att, attackers, reg_id, {McFlag(10)});
        const int32_t pat = NewTask(kMcPatrol, 3);
        SetMcTaskUnits(pat, patrol, false);
        McPatrolCreate(pat, patrol, reg_id, {});
    }
}

} // namespace korv::bench
