#pragma once
// Game-wide state that belongs to no single object: the nine sides and how
// they regard each other, research, restrictions and artefacts per side,
// vision slots, the local side and the player look-ups of a multiplayer
// game, the view rectangle, the side message channel and the profile path.
#include <cstdint>
#include <string>
#include <vector>

#include "world/objects/objects.h"

namespace korv {

constexpr int32_t kTechCount = 72;
constexpr int32_t kRestrictionItems = 41;
constexpr int32_t kArtifactSlots = 15;

// Attitudes: how side a regards side b.
constexpr uint8_t kNeutral = 0;
constexpr uint8_t kFriend = 1;
constexpr uint8_t kEnemy = 2;

extern uint8_t LocalSide;      // 0 = none (replay, observer)
// What the mission script lets the local player see (0 the side's own
// view, 1 the whole map, 2 the whole map and invisible units too): set
// by the scripts alike on every machine, read by the rules that treat the
// local side as an observer.
extern uint8_t LocalShowEverything;
// The game tick counter, advanced by the session.
extern int32_t GameTick;
extern uint8_t MultiplayerGame; // 1 in a multiplayer game

extern uint8_t SideAttitude[kSides][kSides]; // [a][b]
extern uint8_t AlliedVictory[kSides];

struct ttechstate {
    uint8_t allowed = 0;
    uint8_t flag2 = 0;
    uint8_t researched = 0;
    int32_t progress = 0;
};
extern ttechstate TechState[kTechCount + 1][kSides]; // technologies 1..72

extern uint8_t Restrictions[kRestrictionItems][kSides];
extern uint8_t ArtifactResearch[kSides];
// Humans killed, by the side credited with the kill (sides 0..8; a death
// without a known killer counts for side 0).
extern int32_t HumansKilled[kSides];
void RecordHumanKilled(int32_t killer_side);
struct tartifactuse {
    int16_t mode = 0;
    int16_t value = 0;
};
extern tartifactuse ArtifactUse[kSides][kArtifactSlots + 1]; // slots 1..15
// The artefact slot the interface has chosen (1..15) for command kind 48.
extern int32_t CurrentArtifactSlot;

extern int32_t VisionSlot[kSides];            // sides 1..8; side 0 keeps slot 0
extern uint8_t InterfaceSideFlags[kSides][2];
extern uint8_t PlayedSides[kSides];

// The view rectangle (pixels) and the two size pairs: the game window and
// the visible map view.
extern int32_t ViewLeft, ViewTop;
extern uint16_t WindowWidth, WindowHeight, ViewWidth, ViewHeight;

// The focus pair of the information panel and its refresh requests.
extern pjednotka ActiveObject;
extern pjednotka FocusObject2;
extern bool InfoRefreshRequested;
extern bool InfoFullRefreshRequested;

// Game options (kept in the settings tree by the session).
extern uint8_t GameOptions[5];

// Creation flags: loading a game state, the placement flag that lets
// building checks skip the extension link test, creating an object.
extern bool LoadingGameState;
extern bool PlacementSkipsLinkTest;
extern bool CreatingObject;
// The object whose update is running and one whose destruction waits.
extern int32_t UpdatingObjectNumber;
extern int32_t DeferredDestroyNumber;
extern int32_t ImpactCodeValue;

// The three scratch records (never in the table).
extern tclovek* ScratchHuman;
extern tvehicle* ScratchVehicle;
extern tbuilding* ScratchBuilding;

// Whether side s is valid (0..8).
inline bool IsSideNumber(int32_t s) { return s >= 0 && s < kSides; }
// Attitude of a towards b; neutral for a side outside 0..8.
uint8_t GetAttitude(int32_t a, int32_t b);
// Whether side s has researched technology t; false outside the tables.
bool HasResearched(int32_t side, int32_t tech);
// The vision slot of a side (0..8); slot 0 for a side outside 1..8 or a bad slot.
inline int32_t GetVisionSlot(int32_t side) {
    if (side < 1 || side >= kSides) return 0;
    const int32_t slot = VisionSlot[side];
    return slot >= 0 && slot < kSides ? slot : 0;
}

void InitSideAttitudes();
void InitSideSlots();
void InitResearchTables();
void ClearSideLists();
void UpdatePlayedSides();

// --- Players of a multiplayer game, as the session hands them over ---
struct TGamePlayer {
    std::u16string name;
    uint8_t side = 0;
    uint8_t sex = 0;
    bool spectator = false;
    bool computer = false;
    bool present = true; // the slot takes part in the game (its reports are awaited)
};
extern std::vector<TGamePlayer> GamePlayers;

std::u16string GetTeamPlayerNames(int32_t number);
int32_t GetPlayerSideNum(int32_t side);
int32_t GetPlayerSex(int32_t side);
bool GetPlayerIsSpec(int32_t side);
bool GetPlayerIsComp(int32_t side);

// --- Messages and refresh ---
// Installed by the interface; without it no message is shown.
using TSideMessageHook = void (*)(const std::u16string& text, int32_t duration, int32_t flag);
extern TSideMessageHook SideMessageHook;
void ShowSideMessage(int32_t side, const std::u16string& text, int32_t duration, int32_t flag);
void ShowSideMessageId(int32_t side, int32_t text_id, int32_t duration, int32_t flag);
void RequestInfoRefresh(pjednotka o, bool full);

// --- Mission sources ---
extern std::vector<std::string> MissionSourceList1, MissionSourceList2;
// False (name untouched) for n outside both lists.
bool GetMissionSourceName(int32_t n, std::string& name);

// --- Profiles ---
// The active mod's name followed by "\", or "normal\" when no mod is active.
std::u16string GetModKeyPrefix();
std::u16string GetProfileName();
std::u16string GetProfileKeyPath();
// Stores the name, remembers it in the game's settings tree under the value
// GetModKeyPrefix + "profile" and opens the profile's branch of the tree.
void SetCurrentProfile(const std::u16string& name);

// The nation byte of the current campaign mission; the program start
// installs GetCampaignNation as the language texts' campaign-nation hook.
extern uint8_t CampaignNation;
int32_t GetCampaignNation();


} // namespace korv
