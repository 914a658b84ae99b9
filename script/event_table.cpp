// The 62 script events: names and the parameter count a handler declares.
#include "script/event_table.h"

namespace korv {

// Gives each script event its name and parameter count, with the row's position serving as the
// event number. The order is therefore part of the data: a row inserted or moved renumbers the
// events after it for find_event and SAIL_raise_event alike. The first row only fills place 0, so
// that numbers index the table directly. When an event is raised, params decides how many integers
// the handler's thread receives: event 5 declares 2, so raising it with the single argument 7
// gives 7 and 0, and a third argument would be ignored.
const tevententry event_table[kEventCount + 1] = {
    {"", 0}, // no event has number 0
    {"UnitGoesToRed", 1}, // 1
    {"UnitDestroyed", 1}, // 2
    {"UnitKamikazed", 1}, // 3
    {"UnitGoesToSleep", 1}, // 4
    {"VehicleConstructed", 2}, // 5
    {"VehicleConstructionStarted", 5}, // 6
    {"WeaponPlaced", 2}, // 7
    {"BuildingComplete", 1}, // 8
    {"UpgradeComplete", 1}, // 9
    {"ResearchComplete", 2}, // 10
    {"SibDepositContaminated", 3}, // 11
    {"SiberiumRocketExploded", 3}, // 12
    {"VehicleCaptured", 4}, // 13
    {"BuildingCaptured", 3}, // 14
    {"UnitTeleported", 2}, // 15
    {"DestinationUnreachable", 1}, // 16
    {"ApemanTamed", 2}, // 17
    {"MastodonTamed", 2}, // 18
    {"TigerTamed", 2}, // 19
    {"SiberiumDepositDestroyed", 2}, // 20
    {"EndTheMissionRaised", 1}, // 21
    {"DialogueSkipped", 1}, // 22
    {"SailEvent", 1}, // 23
    {"McDone", 2}, // 24
    {"Deinvisibled", 1}, // 25
    {"HumanDestroyed", 8}, // 26
    {"VehicleDestroyed", 10}, // 27
    {"EnterBuilding", 2}, // 28
    {"LeaveBuilding", 2}, // 29
    {"Contact", 2}, // 30
    {"ActiveUnitChanged", 1}, // 31
    {"McRegistryResultChanges", 3}, // 32
    {"McDefendTakesUnit", 2}, // 33
    {"McDefendReturnsUnit", 2}, // 34
    {"McAttackOutOfFuel", 2}, // 35
    {"McAttackDone", 2}, // 36
    {"McPatrolOutOfFuel", 2}, // 37
    {"McPatrolSeesEnemy", 2}, // 38
    {"BuildingStarted", 2}, // 39
    {"ArtifactResearchComplete", 1}, // 40
    {"ArtifactUsed", 4}, // 41
    {"ArtifactLoaded", 2}, // 42
    {"ArtifactUnloaded", 2}, // 43
    {"BehemothConstructed", 1}, // 44
    {"SpontaneousTeleported", 1}, // 45
    {"SpecResearchComplete", 1}, // 46
    {"SpecResearchCancel", 2}, // 47
    {"Command", 1}, // 48
    {"McSVehicleAdded", 4}, // 49
    {"McSNeedCrates", 2}, // 50
    {"McRepairTakesUnit", 2}, // 51
    {"McRepairReturnsUnit", 2}, // 52
    {"McRepairCapturedVehicle", 2}, // 53
    {"McRepairSavedVehicle", 2}, // 54
    {"McWithdrawTakesUnit", 2}, // 55
    {"McWithdrawReturnsUnit", 2}, // 56
    {"ResearchStarted", 2}, // 57
    {"ResearchCancel", 2}, // 58
    {"UnitGoesFromRed", 1}, // 59
    {"StartHeal", 2}, // 60
    {"EvacuateVehicle", 2}, // 61
    {"DiplomacyChanged", 3}, // 62
};

} // namespace korv
