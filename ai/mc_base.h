#pragma once
// McBase: a group of units that builds a base from a list of buildings
// (class, hex, direction) and researches a list of technologies, in list
// order, without regard to resources. It gives build, help, repair, upgrade
// and research orders and ends with McDone when nothing is left to do,
// unless told to stay.
#include <cstdint>
#include <memory>
#include <vector>

namespace korv {

struct tmcbaseentry {
    int16_t buildingClass = -1, x = -1, y = -1, direction = -1;
    bool operator==(const tmcbaseentry&) const = default;
};

// One job: type 0 build (class, hex, direction), type 1 research (jobClass
// the laboratory, 0 none; jobX the technology).
struct tmcbasejob {
    uint8_t jobType = 0;
    int16_t jobUnits[8] = {};
    int32_t jobClass = 0, jobX = 0, jobY = 0, jobDirection = -1;
};

struct tmcbase {
    std::vector<tmcbaseentry> buildList;
    std::vector<uint8_t> techList;
    std::vector<tmcbasejob> jobList; // in order, saved with the lists
};

// The list setters of the creating call; a value outside its field raises
// korv::Error.
void SetBaseBuildList(int32_t slot, const std::vector<std::vector<int32_t>>& entries);
void SetBaseTechList(int32_t slot, const std::vector<int32_t>& techs);
// A unit that leaves the task leaves every job.
void ClearBaseJobUnit(int32_t slot, int32_t number);
void McBaseStep(int32_t slot);
void McBaseSave(const tmcbase& b);
std::unique_ptr<tmcbase> McBaseLoad();

} // namespace korv
