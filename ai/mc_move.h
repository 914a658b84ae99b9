#pragma once
// McMove: a group of units walking along a list of waypoints. Options keep
// the group together, make it wait at every waypoint, move aggressively and
// deal with units that block the way (allies stand, enemies are attacked,
// empty manual vehicles are boarded). Members that reach the last waypoint
// leave the task; when all have left it ends with McDone.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korv {

struct tjednotka;

constexpr int32_t kMcMovePath = 200;

// Steps of a member.
constexpr uint8_t kMoveNew = 0, kMoveMoving = 1, kMoveArrived = 2, kMoveHeld = 3, kMoveAtWaypoint = 4,
                  kMoveDone = 10;

struct tmcmovemember {
    int16_t waypoint = 0; // 1-based
    uint8_t moveStep = 0;
    int16_t distance = 0;
    uint8_t atWaypoint = 0;
    bool operator==(const tmcmovemember&) const = default;
};

struct tmcmove {
    int16_t pathCount = 0;
    int16_t path[kMcMovePath][2] = {};
    tmcmovemember memberState[200]; // parallel to the task's units
    int32_t moveState = 0;          // the member reported stuck since the last step, 0 none
    int16_t reachedWaypoint = 0;
    int16_t waitGap = 0;
};

// Fills a freshly started slot: the members (SetMcTaskUnits) and the path.
// A path beyond 200 waypoints raises korv::Error.
void McMoveCreate(int32_t slot, const std::vector<int32_t>& units, const std::vector<std::pair<int32_t, int32_t>>& path);
void SetupMoveMember(int32_t slot, int32_t index);
// Adds a number to the members with the state of member `from` (its
// waypoint, step 0, waiting); nothing when it is a member or the task is full.
void AddMoveMember(int32_t slot, int32_t number, int32_t from);
void McMoveStep(int32_t slot);
// A member of a move task is blocked by another unit at an entrance.
void McMoveHandleBlocker(int32_t task_id, tjednotka* member, tjednotka* blocker);
void McMoveSave(const tmcmove& m, int32_t unit_count);
std::unique_ptr<tmcmove> McMoveLoad();
void McMoveFree(int32_t slot);

} // namespace korv
