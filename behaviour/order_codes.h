#pragma once
// The order codes of the order lists. Most are printable characters; the
// few that are not are named by their character number.
#include <cstdint>

namespace korv {

constexpr char kOrderEmpty = ' ';           // not yet filled
constexpr char kOrderMove = 'M';
constexpr char kOrderAggressiveMove = 'a';  // also every waypoint of a closed loop
constexpr char kOrderAttack = 'A';
constexpr char kOrderAttackPlace = '|';     // 124
constexpr char kOrderCollect = 's';
constexpr char kOrderGet = 'C';
constexpr char kOrderWait = 'S';
constexpr char kOrderTurn = 'R';
constexpr char kOrderEnterVehicle = 'E';
constexpr char kOrderEnterBuilding = 'e';
constexpr char kOrderLeaveVehicle = 'U';
constexpr char kOrderLeaveBuilding = 'u';
constexpr char kOrderChangeClass = '!';
constexpr char kOrderResearch = 'i';
constexpr char kOrderConstruct = 'j';
constexpr char kOrderNotABuilding = '[';    // research or construction asked of another object
constexpr char kOrderPause = '_';
constexpr char kOrderCancel = 'x';
constexpr char kOrderHeal = 'l';
constexpr char kOrderRepairVehicle = 'r';
constexpr char kOrderHelpBuild = 'h';
constexpr char kOrderRepairBuilding = 'o';
constexpr char kOrderTame = 'T';
constexpr char kOrderPlaceCharge = 'p';
constexpr char kOrderFireExplosives = '*';
constexpr char kOrderLink = 'd';
constexpr char kOrderUnlink = 'D';
constexpr char kOrderCrawl = 'c';           // posture, kept by ReplaceOrders
constexpr char kOrderWalk = 'w';            // posture, kept by ReplaceOrders
constexpr char kOrderFree = 'F';
constexpr char kOrderHold = 'H';
constexpr char kOrderStand = '4';
constexpr char kOrderBuild = 'B';
constexpr char kOrderUpgrade = 'b';
constexpr char kOrderPlaceWeapon = 'W';
constexpr char kOrderAnimation = '-';
constexpr char kOrderRefuel = 'O';
constexpr char kOrderTransport = '<';
constexpr char kOrderInvisible = 'I';
constexpr char kOrderSpaceShift = '%';
constexpr char kOrderTimeShift = '&';
constexpr char kOrderHack = 'k';
constexpr char kOrderTeleportExit = 'L';
constexpr char kOrderHiddenCamera = 'g';
constexpr char kOrderContaminate = 'G';
constexpr char kOrderUnload = 'm';
constexpr char kOrderGive = 'v';
constexpr char kOrderCarabine = 'Z';
constexpr char kOrderSabre = 'z';
constexpr char kOrderScriptEvent = ';';
constexpr char kOrderSoporific = 'n';
constexpr char kOrderDismantle = 'Y';
constexpr char kOrderRecycle = 'Q';
constexpr char kOrderLinkToBase = ']';
constexpr char kOrderBuildBehemoth = 'f';
constexpr char kOrderDeliverCargo = 'V';    // InsertDeliverCargoOrder
constexpr char kOrderApproach = 'P';        // InsertApproachOrder
constexpr char kOrderAwayFromCharge = '+';  // OrderAwayFromCharge
constexpr char kOrderFollow = '>';
constexpr char kOrderLoopMarker = '~';
constexpr char kOrderExecutor = '^';        // made by the executor for itself, never repeats
// Orders named after the command that makes them.
constexpr char kOrderOf132 = 't';
constexpr char kOrderOf137 = 'q';
constexpr char kOrderOf138 = 'X';
constexpr char kOrderOf139 = '5';
constexpr char kOrderOf5 = '7';
constexpr char kOrderOf6 = '8';
constexpr char kOrderOf7 = '9';
constexpr char kOrderOfV = '6';
constexpr char kOrderOf140 = '}';
constexpr char kOrderOf141 = '\\';          // 92
constexpr char kOrderOf143 = static_cast<char>(130);
constexpr char kOrderOf144 = static_cast<char>(131);

// Codes that never go round a loop: FinishOrder frees them even when their
// loop flag is set.
inline bool IsNeverRepeatingOrder(char code) {
    return code == kOrderExecutor || code == kOrderPause || code == kOrderCancel || code == kOrderLoopMarker;
}

} // namespace korv
