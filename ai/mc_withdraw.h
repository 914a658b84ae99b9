#pragma once
// McWithdraw: units of a candidate list whose life falls below a low mark
// are pulled into a withdrawal area (one for humans, one for vehicles) and
// let go once their life is back at a high mark. Linked to a repair task it
// takes that task's areas and hands every withdrawn unit to it first.
#include <cstdint>
#include <memory>

#include "ai/mc_helpers.h"

namespace korv {

struct tmcwithdraw {
    int32_t taskId = 0;
    int32_t repairTaskId = 0;
    int16_t counter = 0;
    tintlist candidateList;
    tintset withdrawn;
    int16_t humHi = 800, humLo = 400, vehHi = 1000, vehLo = 400;
    tareaspec humArea, vehArea, corpseArea;
};

void McWithdrawCreate(int32_t slot, const tintlist& list, int32_t repair_task_id);
void McWithdrawStep(int32_t slot);
void McWithdrawSave(const tmcwithdraw& w);
std::unique_ptr<tmcwithdraw> McWithdrawLoad();
void McWithdrawFree(int32_t slot);

} // namespace korv
