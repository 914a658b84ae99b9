/*
 * Holds the compiled definitions of the command icons and icon groups and answers lookups on them.
 * The first access copies the constant rows into arrays; after that the icon array also carries
 * the live states written by the state rules, while the groups stay as built. Groups form a tree
 * through their parent ids, and a group's full icon set is gathered by climbing it. Other
 * functions map icons to building classes and units to groups, and small helpers build state
 * values. TIconTableNames passes names, classes and orders on to the code that receives it through
 * SetIconNames.
 */
#include "gameui/icons/icon_table.h"

#include <initializer_list>

#include "core/cp1252.h"
#include "gameui/icons/icon_orders.h"
#include "platform/error.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// The rows stand in code order, so a row's index equals its code. The state rules index the table
// by code directly and depend on that order, so a new row must not break it. The code fits a byte,
// as the highest is 238. A technology of 0 means the icon starts no research, and an opens of 0
// means it opens no group.
struct TIconSource {
    uint8_t code;
    int32_t technology;
    const char* name;
    int32_t opens, caption, requirement;
};

// code, technology, name, opened group, caption text, requirement text
constexpr TIconSource kIcons[kIconCount] = {
    {0, 0, "IconGroupCancel", 0, 303, 0},
    {1, 0, "IconGroupCancel2", 0, 304, 0},
    {2, 0, "Move", 0, 1, 0},
    {3, 0, "Stop", 0, 302, 0},
    {4, 0, "FortStop", 0, 272, 0},
    {5, 0, "Attack", 0, 2, 0},
    {6, 0, "AttackGround", 0, 6, 0},
    {7, 0, "AttackPrior", 0, 300, 0},
    {8, 0, "AttackNo", 0, 301, 0},
    {9, 0, "ExitVehicle", 0, 65, 0},
    {10, 0, "Free", 0, 4, 0},
    {11, 0, "Hold", 0, 3, 0},
    {12, 0, "StandGround", 0, 5, 0},
    {13, 0, "SleepOn", 0, 13, 0},
    {14, 0, "SleepOff", 0, 14, 0},
    {15, 0, "NormalGrenades", 0, 0, 0},
    {16, 0, "SpaceOn", 0, 15, 0},
    {17, 0, "TimeOn", 0, 16, 0},
    {18, 0, "Walk", 0, 8, 0},
    {19, 0, "Crawl", 0, 9, 0},
    {20, 0, "PlaceDelayedCharge", 0, 10, 0},
    {21, 0, "PlaceExp", 0, 11, 0},
    {22, 0, "FireExp", 0, 12, 0},
    {23, 0, "RepairVehicle", 0, 21, 0},
    {24, 0, "RecycleVehicle", 0, 70, 0},
    {25, 0, "DismantleBuilding", 0, 58, 0},
    {26, 0, "Heal", 0, 60, 0},
    {27, 0, "Tame", 0, 61, 0},
    {28, 0, "TameAr", 0, 20, 0},
    {29, 0, "Ghandi", 0, 0, 0},
    {30, 0, "Dumb", 0, 0, 0},
    {31, 0, "Harakir", 0, 0, 0},
    {32, 0, "Berserk", 0, 0, 0},
    {33, 0, "Hack", 0, 63, 0},
    {34, 0, "Infect", 0, 63, 0},
    {35, 0, "Contaminate", 0, 62, 0},
    {36, 0, "PlaceTeleportExit", 0, 64, 0},
    {37, 0, "PlaceTeleportExit2", 0, 282, 0},
    {38, 0, "RepairBuilding", 0, 56, 0},
    {39, 0, "CraneRepairBuilding", 0, 72, 0},
    {40, 0, "PlaceSecurityLaser", 0, 0, 0},
    {41, 0, "PlaceHiddenCamera", 0, 59, 0},
    {42, 0, "Destruct", 0, 0, 0},
    {43, 0, "UpgradeBuilding", 0, 82, 0},
    {44, 0, "UpgradeArmory", 0, 257, 0},
    {45, 0, "EverybodyExit", 0, 81, 0},
    {46, 0, "ExitBuilding", 0, 80, 0},
    {47, 0, "ConstructVehicle", 0, 254, 0},
    {48, 0, "SabreOn", 0, 18, 0},
    {49, 0, "CarabineOn", 0, 19, 0},
    {50, 0, "SelfDestruction", 0, 69, 0},
    {51, 0, "CargoUnload", 0, 74, 0},
    {52, 0, "CargoUnload2", 0, 75, 0},
    {53, 0, "PutDown", 0, 280, 0},
    {54, 0, "Speed", 0, 756, 0},
    {55, 0, "SelectionUndo", 0, 298, 0},
    {56, 0, "SelectionRedo", 0, 299, 0},
    {57, 0, "B_Depot", 0, 24, 0},
    {58, 0, "B_WorkShop", 0, 25, 0},
    {59, 0, "B_Armoury", 0, 26, 0},
    {60, 0, "B_BasicLab", 0, 27, 0},
    {61, 0, "B_RemoteCT", 0, 54, 0},
    {62, 0, "B_Teleport", 0, 55, 0},
    {63, 0, "B_PowerPlantSolar", 0, 29, 0},
    {64, 0, "B_PowerPlantOil", 0, 30, 0},
    {65, 0, "B_PowerPlantSiberium", 0, 31, 0},
    {66, 0, "B_OilDrillingTower", 0, 32, 0},
    {67, 0, "B_SiberiumMine", 0, 33, 0},
    {68, 0, "B_BWorks", 0, 35, 0},
    {69, 0, "B_Bunker", 0, 36, 0},
    {70, 0, "B_Turret", 0, 37, 0},
    {71, 0, "BuildBehemoth", 0, 22, 0},
    {72, 0, "RebuildToBunker", 0, 270, 0},
    {73, 0, "RebuildToTurret", 0, 271, 0},
    {74, 0, "", 0, 0, 0},
    {75, 35, "LR_SolPow", 0, 105, 106},
    {76, 45, "LR_SolEng", 0, 107, 108},
    {77, 46, "LR_OilPow", 0, 97, 98},
    {78, 47, "LR_OilEng", 0, 99, 100},
    {79, 1, "LR_ApeLang", 0, 103, 104},
    {80, 2, "LR_ApePsych", 0, 109, 110},
    {81, 11, "LR_ApeAgres", 0, 111, 112},
    {82, 3, "LR_ApeNeural", 0, 121, 122},
    {83, 4, "LR_ApeBrain", 0, 123, 124},
    {84, 5, "LR_StimDrugs", 0, 125, 126},
    {85, 6, "LR_Radar", 0, 157, 158},
    {86, 7, "LR_MatDet", 0, 161, 162},
    {87, 8, "LR_BioDet", 0, 127, 128},
    {88, 9, "LR_MatPred", 0, 145, 146},
    {89, 12, "LR_LasSight", 0, 163, 164},
    {90, 13, "LR_Soporific", 0, 233, 234},
    {91, 10, "LR_Laser", 0, 165, 166},
    {92, 14, "LR_LasDouble", 0, 167, 168},
    {93, 15, "LR_RemCont", 0, 159, 160},
    {94, 18, "LR_RemCharge", 0, 169, 170},
    {95, 16, "LR_PartInvis", 0, 171, 172},
    {96, 17, "LR_HidCam", 0, 173, 174},
    {97, 20, "LR_SibDet", 0, 101, 102},
    {98, 19, "LR_SibLoc", 0, 189, 190},
    {99, 21, "LR_SibPow", 0, 183, 184},
    {100, 22, "LR_SibEng", 0, 185, 186},
    {101, 23, "LR_Behemoth", 0, 237, 238},
    {102, 24, "LR_Artifact", 0, 187, 188},
    {103, 25, "LR_SibFiss", 0, 191, 192},
    {104, 72, "LR_SibImpl", 0, 195, 196},
    {105, 26, "LR_SibContam", 0, 193, 194},
    {106, 28, "LR_TauRad", 0, 205, 206},
    {107, 29, "LR_SpacAnom", 0, 207, 208},
    {108, 30, "LR_TauField", 0, 209, 210},
    {109, 31, "LR_Lapser", 0, 211, 212},
    {110, 37, "LR_LimTeleport", 0, 213, 214},
    {111, 38, "LR_TargTeleport", 0, 147, 148},
    {112, 32, "LR_AI", 0, 137, 138},
    {113, 27, "LR_AdvAI", 0, 139, 140},
    {114, 33, "LR_Virus", 0, 143, 144},
    {115, 36, "LR_AdvChassis", 0, 141, 142},
    {116, 70, "LR_Flame", 0, 245, 246},
    {117, 69, "LR_Gatling", 0, 223, 224},
    {118, 39, "LR_Gun", 0, 225, 226},
    {119, 34, "LR_AdvMet", 0, 231, 232},
    {120, 40, "LR_Rocket", 0, 227, 228},
    {121, 71, "LR_AdvRocket", 0, 229, 230},
    {122, 41, "LR_Mortar", 0, 241, 242},
    {123, 42, "LR_Explos", 0, 239, 240},
    {124, 43, "LR_SelfDest", 0, 243, 244},
    {125, 44, "LR_Bazooka", 0, 235, 236},
    {126, 48, "LR_Tech1", 0, 113, 114},
    {127, 49, "LR_Tech2", 0, 115, 116},
    {128, 50, "LR_Tech3", 0, 117, 118},
    {129, 51, "LR_Weap1", 0, 247, 248},
    {130, 52, "LR_Weap2", 0, 249, 250},
    {131, 53, "LR_Weap3", 0, 251, 252},
    {132, 54, "LR_Sib1", 0, 197, 198},
    {133, 55, "LR_Sib2", 0, 199, 200},
    {134, 56, "LR_Sib3", 0, 201, 202},
    {135, 57, "LR_Comp1", 0, 149, 150},
    {136, 58, "LR_Comp2", 0, 151, 152},
    {137, 59, "LR_Comp3", 0, 153, 154},
    {138, 60, "LR_Opto1", 0, 175, 176},
    {139, 61, "LR_Opto2", 0, 177, 178},
    {140, 62, "LR_Opto3", 0, 179, 180},
    {141, 63, "LR_ST1", 0, 215, 216},
    {142, 64, "LR_ST2", 0, 217, 218},
    {143, 65, "LR_ST3", 0, 219, 220},
    {144, 66, "LR_Bio1", 0, 129, 130},
    {145, 67, "LR_Bio2", 0, 131, 132},
    {146, 68, "LR_Bio3", 0, 133, 134},
    {147, 0, "", 0, 0, 0},
    {148, 0, "CP_Soldier", 0, 261, 0},
    {149, 0, "CP_Mechanic", 0, 253, 0},
    {150, 0, "CP_Scientist", 0, 87, 0},
    {151, 0, "CP_Engineer", 0, 255, 0},
    {152, 0, "CP_AmericanSniper", 0, 262, 0},
    {153, 0, "CP_RussianBazooker", 0, 263, 0},
    {154, 0, "CP_ArabianMortarer", 0, 264, 0},
    {155, 0, "CP_Kamikaze", 0, 265, 0},
    {156, 0, "CP_SoldierF", 0, 261, 0},
    {157, 0, "CP_MechanicF", 0, 253, 0},
    {158, 0, "CP_ScientistF", 0, 87, 0},
    {159, 0, "CP_EngineerF", 0, 255, 0},
    {160, 0, "LabWeapon", 0, 90, 0},
    {161, 0, "LabSiberium", 0, 91, 0},
    {162, 0, "LabComputer", 0, 92, 0},
    {163, 0, "LabBio", 0, 93, 0},
    {164, 0, "LabSpace", 0, 94, 0},
    {165, 0, "LabOpto", 0, 95, 0},
    {166, 0, "FE_Track", 0, 39, 0},
    {167, 0, "FE_Gun", 0, 40, 0},
    {168, 0, "FE_Rocket", 0, 41, 0},
    {169, 0, "FE_NonCombat", 0, 42, 0},
    {170, 0, "FE_Radar", 0, 43, 0},
    {171, 0, "FE_Siberium", 0, 44, 0},
    {172, 0, "FE_Radio", 0, 47, 0},
    {173, 0, "FE_Stitching", 0, 45, 0},
    {174, 0, "FE_Computer", 0, 46, 0},
    {175, 0, "FE_Laser", 0, 48, 0},
    {176, 0, "TransportCans", 0, 275, 0},
    {177, 0, "TransportOil", 0, 276, 0},
    {178, 0, "TransportSib", 0, 277, 0},
    {179, 0, "Transport1", 0, 278, 0},
    {180, 0, "Transport2", 0, 279, 0},
    {181, 0, "TransportStop", 0, 281, 0},
    {182, 0, "UpgradeLab1", 55, 88, 0},
    {183, 0, "UpgradeLab2", 55, 89, 0},
    {184, 0, "OptoResearch1", 57, 155, 0},
    {185, 0, "OptoResearch2", 57, 156, 0},
    {186, 0, "BioResearch1", 58, 119, 0},
    {187, 0, "BioResearch2", 58, 120, 0},
    {188, 0, "WeaponResearch1", 59, 221, 0},
    {189, 0, "WeaponResearch2", 59, 222, 0},
    {190, 0, "TimeResearch1", 60, 203, 0},
    {191, 0, "TimeResearch2", 60, 204, 0},
    {192, 0, "CompResearch1", 61, 135, 0},
    {193, 0, "CompResearch2", 61, 136, 0},
    {194, 0, "SibResearch1", 62, 181, 0},
    {195, 0, "SibResearch2", 62, 182, 0},
    {196, 0, "Transport", 52, 57, 0},
    {197, 0, "VehTransport", 53, 73, 0},
    {198, 0, "DepotTransport", 54, 256, 0},
    {199, 0, "Infect", 0, 63, 0},
    {200, 0, "Build", 51, 23, 0},
    {201, 0, "VehBuild", 51, 23, 0},
    {202, 0, "BuildResources", 63, 28, 0},
    {203, 0, "BuildMine", 0, 0, 0},
    {204, 0, "BuildFortification", 64, 34, 0},
    {205, 0, "FactoryAddExtension", 65, 38, 0},
    {206, 0, "LabBasicResearch", 56, 96, 0},
    {207, 0, "ReplaceWeapon", 66, 268, 0},
    {208, 0, "ActionPause", 0, 306, 0},
    {209, 0, "ActionResume", 0, 307, 0},
    {210, 0, "ActionCancel", 0, 305, 0},
    {211, 0, "LinkToCT", 0, 66, 0},
    {212, 0, "UnLink", 0, 67, 0},
    {213, 0, "CT_Link", 0, 273, 0},
    {214, 0, "CT_UnLink", 0, 274, 0},
    {215, 0, "MakeInvisible", 0, 7, 0},
    {216, 0, "PlaceWeapon", 0, 266, 0},
    {217, 0, "PlaceWeapon2", 0, 267, 0},
    {218, 0, "CancelPlaceWeapon", 0, 269, 0},
    {219, 0, "UseArtefact1", 0, 283, 0},
    {220, 0, "UseArtefact2", 0, 284, 0},
    {221, 0, "UseArtefact3", 0, 285, 0},
    {222, 0, "UseArtefact4", 0, 286, 0},
    {223, 0, "UseArtefact5", 0, 287, 0},
    {224, 0, "UseArtefact6", 0, 288, 0},
    {225, 0, "UseArtefact7", 0, 289, 0},
    {226, 0, "UseArtefact8", 0, 290, 0},
    {227, 0, "UseArtefact9", 0, 291, 0},
    {228, 0, "UseArtefact10", 0, 292, 0},
    {229, 0, "UseArtefact11", 0, 293, 0},
    {230, 0, "UseArtefact12", 0, 294, 0},
    {231, 0, "UseArtefact13", 0, 295, 0},
    {232, 0, "UseArtefact14", 0, 296, 0},
    {233, 0, "UseArtefact15", 0, 297, 0},
    {234, 0, "Patrol", 0, 308, 0},
    {235, 0, "Patrol2", 0, 309, 0},
    {236, 0, "LinkToBase", 0, 259, 0},
    {237, 0, "Bury", 0, 310, 0},
    {238, 0, "Maintenance", 0, 68, 0},
};

// A shared icon passes down to the group's descendants, while an own icon belongs to that group
// alone. Group 14 shares 45 and 47 and owns 43, so its child 15 gets the first two but not 43. An
// initializer_list does not own its elements; here the static table keeps the arrays behind the
// lists alive.
struct TGroupSource {
    uint8_t id;
    const char* name;
    uint8_t parent;
    std::initializer_list<uint8_t> shared, own;
};

// id, name, parent, shared icons, own icons
const TGroupSource kGroups[kIconGroupCount] = {
    {69, "Root", 69, {}, {}},
    {0, "None", 69, {237}, {}},
    {1, "Human", 69, {2, 3, 5, 6, 7, 8, 10, 11, 12, 46, 215, 234}, {}},
    {2, "Soldier", 1, {18, 19, 20, 21, 22}, {}},
    {3, "Sniper", 1, {13, 14}, {}},
    {4, "zzz", 1, {16, 17}, {}},
    {5, "Mechanic", 1, {23, 71}, {}},
    {6, "Scientist", 1, {26, 27, 34, 35, 36}, {}},
    {7, "Engineer", 1, {25, 38, 41, 196, 200}, {}},
    {8, "Apeman Engineer", 1, {38, 196}, {}},
    {11, "Noble", 1, {28, 48, 49}, {}},
    {9, "Vehicle", 69, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 24, 39, 50, 52, 197, 201, 211, 212, 213, 214, 234, 238}, {}},
    {10, "Building", 69, {7, 8, 42, 45, 46, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 208, 209, 210, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235}, {}},
    {12, "Depot", 10, {3, 181, 198, 236}, {43}},
    {13, "Warehouse", 12, {}, {}},
    {14, "Workshop", 10, {45, 47}, {43}},
    {15, "Factory", 14, {}, {}},
    {16, "Armoury", 10, {3, 5, 6, 13, 16, 17, 22}, {44}},
    {17, "Barracks", 16, {}, {}},
    {18, "BasicLab", 10, {3, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 206}, {}},
    {19, "BasicLab", 18, {}, {}},
    {20, "BasicLab", 18, {}, {}},
    {21, "PowerPlant", 10, {}, {}},
    {22, "PowerPlantSolar", 21, {}, {}},
    {23, "PowerPlantOil", 21, {}, {}},
    {24, "PowerPlantSiberium", 21, {}, {}},
    {25, "Mine", 10, {}, {}},
    {26, "OilDrillingTower", 25, {}, {}},
    {27, "SiberiumMine", 25, {}, {}},
    {28, "Fortification", 10, {5}, {}},
    {29, "BWorks", 28, {4, 6, 13, 16, 17, 22, 72, 73}, {}},
    {30, "Bunker", 28, {4, 6, 73, 207, 216, 218}, {}},
    {31, "Turret", 28, {4, 6, 72, 207, 216, 218}, {}},
    {32, "RemoteControlTower", 10, {3, 213, 214}, {}},
    {33, "Radar", 10, {}, {}},
    {34, "Teleport", 10, {3, 37}, {}},
    {35, "SecurityLaser", 69, {}, {}},
    {38, "AlienBuilding", 10, {}, {}},
    {39, "Eon", 10, {}, {}},
    {40, "Behemoth", 69, {}, {}},
    {36, "Fort", 10, {}, {}},
    {37, "None", 10, {}, {}},
    {41, "FE_Track", 37, {}, {}},
    {42, "FE_Gun", 37, {}, {}},
    {43, "FE_Rocket", 37, {}, {}},
    {44, "FE_NonCombat", 37, {}, {}},
    {45, "FE_Radar", 37, {}, {}},
    {46, "FE_Siberium", 37, {}, {}},
    {47, "FE_Radio", 37, {}, {}},
    {48, "FE_Solar", 37, {}, {}},
    {49, "FE_Computer", 37, {}, {}},
    {50, "FE_Laser", 37, {}, {}},
    {51, "IG_Build", 69, {0, 57, 58, 59, 60, 61, 62, 202, 204, 205}, {}},
    {52, "IG_Transport", 69, {0, 53, 176, 177, 178, 179}, {}},
    {53, "IG_VehTransport", 69, {0, 51, 176, 177, 178, 179}, {}},
    {54, "IG_DepotTransport", 69, {0, 176, 177, 178, 180}, {}},
    {66, "IG_ReplaceWeapon", 69, {1, 217}, {}},
    {56, "IG_BasicResearch", 69, {0, 75, 76, 77, 78, 79, 80, 81, 97, 126, 127, 128}, {}},
    {57, "IG_OptoResearch", 69, {0, 85, 86, 89, 91, 92, 93, 94, 95, 96, 138, 139, 140}, {}},
    {58, "IG_BioResearch", 69, {0, 82, 83, 84, 87, 144, 145, 146}, {}},
    {59, "IG_WeaponResearch", 69, {0, 90, 101, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 129, 130, 131}, {}},
    {60, "IG_TimeResearch", 69, {0, 106, 107, 108, 109, 110, 141, 142, 143}, {}},
    {61, "IG_CompResearch", 69, {0, 88, 111, 112, 113, 114, 115, 135, 136, 137}, {}},
    {62, "IG_SibResearch", 69, {0, 98, 99, 100, 102, 103, 104, 105, 132, 133, 134}, {}},
    {64, "IG_BuildFort", 69, {0, 68, 69, 70}, {}},
    {63, "IG_BuildPowerPlant", 69, {0, 63, 64, 65, 66, 67}, {}},
    {55, "IG_UpgradeLab", 69, {0, 160, 161, 162, 163, 164, 165}, {}},
    {65, "IG_FactoryAddExt", 69, {0, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175}, {}},
};

TIconInfo g_icons[kIconCount];
TIconGroup g_groups[kIconGroupCount];
// Indexed by technology number 1 to 72, with entry 0 unused. It holds icon codes and is filled
// from the icon rows, where each technology occurs once.
int32_t g_research_icon[73];

// The icons as compiled: no placement, no state.
void BuildIcons() {
    for (int32_t i = 0; i < kIconCount; ++i) {
        const TIconSource& s = kIcons[i];
        g_icons[i] = TIconInfo{};
        g_icons[i].code = s.code;
        g_icons[i].technology = s.technology;
        g_icons[i].name = s.name;
        g_icons[i].opens = s.opens;
        g_icons[i].caption = s.caption;
        g_icons[i].requirement = s.requirement;
        // The reverse map is filled in the same loop: technology 35 on row 75 gives entry 35 the
        // value 75. Were a technology listed on two rows, the later row would win.
        if (s.technology > 0) g_research_icon[s.technology] = s.code;
    }
}

bool BuildTables() {
    BuildIcons();
    // The groups are read-only to every caller, so they are made once.
    for (int32_t i = 0; i < kIconGroupCount; ++i) {
        // Groups are filled by position, not by id, and the two differ: id 69 is at index 0 and id
        // 0 at index 1. That is why parents and opened groups have to be found with FindIconGroup.
        TIconGroup& g = g_groups[i];
        g.id = kGroups[i].id;
        g.name = kGroups[i].name;
        g.parent = kGroups[i].parent;
        for (uint8_t c : kGroups[i].shared) g.shared.set(c);
        for (uint8_t c : kGroups[i].own) g.own.set(c);
    }
    return true;
}

// A local static is initialised once, on the first call, even with several threads. Later calls
// cost only the check and do not rebuild the icons over their live states. The functions that
// touch the arrays call this first, directly or through an accessor.
void EnsureTables() {
    static const bool built = BuildTables();
    (void)built;
}

} // namespace

// Hands out the array itself, not a copy, so writes through the pointer are seen by every later
// lookup. The storage is static, so the pointer stays valid, also across ResetIconTable.
TIconInfo* IconTable() {
    EnsureTables();
    return g_icons;
}

const TIconGroup* IconGroupTable() {
    EnsureTables();
    return g_groups;
}

// EnsureTables runs first so that the one-time build is already spent; otherwise the next lookup
// would rebuild the icons and drop anything stored after the reset. The groups are left alone,
// since only the first build writes them.
void ResetIconTable() {
    EnsureTables();
    BuildIcons();
}

// Returns the index, or -1 when no row has the code. For a code in the table the index equals the
// code because of the row order, so the search mainly tells whether a code exists.
int32_t FindIcon(int32_t code) {
    const TIconInfo* t = IconTable();
    for (int32_t i = 0; i < kIconCount; ++i)
        if (t[i].code == code) return i;
    return -1;
}

// Rows without a name are skipped. The comparison ignores ASCII case and the first match wins:
// Infect stands on rows 34 and 199 and gives 34.
int32_t FindIconByName(std::string_view name) {
    const TIconInfo* t = IconTable();
    for (int32_t i = 0; i < kIconCount; ++i)
        if (t[i].name[0] != 0 && platform::EqualNoCaseAscii(t[i].name, name)) return i;
    return -1;
}

int32_t FindIconGroup(int32_t id) {
    const TIconGroup* g = IconGroupTable();
    for (int32_t i = 0; i < kIconGroupCount; ++i)
        if (g[i].id == id) return i;
    return -1;
}

int32_t GetIconTechnology(int32_t code) {
    const int32_t i = FindIcon(code);
    return i < 0 ? 0 : IconTable()[i].technology;
}

// The range check protects the map lookup and turns 0, meaning no technology, into -1. The result
// is an icon code: technology 1 gives 79.
int32_t GetResearchIcon(int32_t technology) {
    EnsureTables();
    return technology >= 1 && technology <= 72 ? g_research_icon[technology] : -1;
}

// Class 0 is a real class, given for icon 57, so a caller has to test for a negative result rather
// than for zero. The two runs are shifted by a constant: icon 163 gives 10 + 3 = 13 and icon 170
// gives 16 + 4 = 20.
int32_t GetIconBuildingClass(int32_t code, bool raise) {
    if (code >= 160 && code <= 165) return 10 + (code - 160);
    if (code >= 166 && code <= 175) return 16 + (code - 166);
    switch (code) {
    case 57: return 0;
    case 58: return 2;
    case 59: return 4;
    case 60: return 6;
    case 64: return 26;
    case 63: return 27;
    case 65: return 28;
    case 66: return 29;
    case 67: return 30;
    case 68: return 31;
    case 69: return 32;
    case 70: return 33;
    case 62: return 34;
    case 61: return 36;
    case 71: return 37;
    default: break;
    }
    // With raise set, an icon without a building class is an error and the exception names it:
    // code 2 is reported as IT_Move. A code that is in no row leaves the name part empty instead
    // of indexing with -1.
    if (raise) {
        const int32_t i = FindIcon(code);
        throw Error(std::string("Icon IT_") + (i >= 0 ? IconTable()[i].name : "") + " is not building");
    }
    return -1;
}

// The flags are tested in the order vehicle, human, building, so a vehicle gets group 9 whatever
// the other arguments are. building_class matters only for buildings and class_type only for
// people, and a caller may pass any value for the one that does not apply.
int32_t GetIconGroupForClass(bool vehicle, bool human, bool building, int32_t building_class, int32_t class_type) {
    if (vehicle) return 9;
    if (human) {
        switch (class_type) {
        case 1: return 2;
        case 2: return 7;
        case 3: return 5;
        case 4: return 6;
        case 5: return 3;
        case 9: return 4;
        case 11: return 11;
        case 16: return 8;
        // A person of an unlisted class still gets the general human group, the parent of the
        // special ones, and so the common icons.
        default: return 1;
        }
    }
    if (!building) return 0;
    // Two runs are computed: class 5 gives 12 + 5 = 17 and class 20 gives 41 + 4 = 45. Classes 9
    // to 15, among them the laboratory add-ons 10 to 15, match nothing and end at group 0.
    if (building_class >= 0 && building_class <= 8) return 12 + building_class;
    if (building_class >= 16 && building_class <= 25) return 41 + (building_class - 16);
    switch (building_class) {
    case 26: return 23;
    case 27: return 22;
    case 28: return 24;
    case 29: return 26;
    case 30: return 27;
    case 31: return 29;
    case 32: return 30;
    case 33: return 31;
    case 34: return 34;
    case 35: return 36;
    case 36: return 32;
    case 37: return 40;
    case 38: return 39;
    case 39: return 38;
    default: return 0;
    }
}

// Gathers what GetIconGroupForClass needs from the object. Only people are asked for a class type
// and only buildings for a building class; a null or an object of another kind gives group 0.
int32_t GetObjectIconGroup(const tjednotka* o) {
    if (o == nullptr) return 0;
    switch (o->kind) {
    case kKindHuman: return GetIconGroupForClass(false, true, false, 0, GetHumanClassType(o));
    case kKindVehicle: return 9;
    case kKindBuilding: return GetIconGroupForClass(false, false, true, BuildingClassOf(o), 0);
    default: return 0;
    }
}

// Climbs from group towards the root and compares before each step, so a group counts as within
// itself; 15 is within 14 and within 10. The walk stops on reaching the root without comparing it,
// so the root as ancestor gives false.
bool IsIconGroupWithin(int32_t group, int32_t ancestor) {
    const TIconGroup* t = IconGroupTable();
    // Every walk ends at the root within the table's height; the bound guards a damaged link.
    for (int32_t steps = 0; group != kRootIconGroup && steps <= kIconGroupCount; ++steps) {
        if (group == ancestor) return true;
        const int32_t i = FindIconGroup(group);
        if (i < 0) return false;
        group = t[i].parent;
    }
    return false;
}

// The result joins the group's own icons with the shared icons of the group and of each ancestor.
// For group 15 that is 45 and 47 from group 14 and the shared icons of group 10. An unknown id
// gives an empty set.
TIconSet GetIconGroupIcons(int32_t group) {
    const TIconGroup* t = IconGroupTable();
    TIconSet set;
    int32_t i = FindIconGroup(group);
    if (i < 0) return set;
    set = t[i].own;
    // The climb ends at the root, whose shared icons are added after the loop. A parent id with no
    // row ends it early with what was gathered so far.
    for (int32_t steps = 0; t[i].id != kRootIconGroup && steps <= kIconGroupCount; ++steps) {
        set |= t[i].shared;
        i = FindIconGroup(t[i].parent);
        if (i < 0) return set;
    }
    set |= t[FindIconGroup(kRootIconGroup)].shared;
    return set;
}

// Each of these three helpers clears the reason text, so assigning the result to an icon also
// removes a reason left by an earlier rule.
TIconState SetIconState(bool flag) { return {flag ? kIconEnabled : kIconHidden, {}, 0}; }
TIconState SetIconStateValue(bool flag, uint8_t value) { return {flag ? kIconEnabled : kIconHidden, {}, value}; }
// The test is a bitwise and, so the arguments need a common bit: two bools work as a logical and,
// while 2 and 1 would hide the icon although both are non-zero.
TIconState SetIconStateMask(uint32_t a, uint32_t b) { return {(a & b) != 0 ? kIconEnabled : kIconHidden, {}, 0}; }

// The view points at a string literal from the icon rows, so it stays valid for the whole run. An
// unknown code gives an empty view.
std::string_view TIconTableNames::IconName(int32_t icon) {
    const int32_t i = FindIcon(icon);
    return i < 0 ? std::string_view{} : std::string_view(IconTable()[i].name);
}

int32_t TIconTableNames::IconBuildingClass(int32_t icon) { return GetIconBuildingClass(icon); }
// The shift argument goes on unchanged as the flags of the order, which cover Ctrl as well as
// Shift.
bool TIconTableNames::PostIconOrder(int32_t icon, uint8_t shift) { return PostIconTableOrder(icon, shift); }

// The object is static because only its address is handed over, so it has to outlive this call.
// Calling again passes the same object.
void InstallIconNames() {
    static TIconTableNames names;
    SetIconNames(&names);
}

} // namespace korv
