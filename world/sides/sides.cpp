/*
 * Defines the shared state of the sides and the small functions that initialize and query it. The
 * Init functions put the attitude, slot and research tables into their starting state, and the
 * look-ups check side numbers before indexing. Player queries branch on MultiplayerGame: without
 * it they answer from the side number alone or with a fixed value, with it they search
 * GamePlayers. Messages, panel refreshes and the profile path pass through globals that other
 * modules set or read.
 */
#include "world/sides/sides.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/random.h"
#include "core/regtree.h"
#include "core/widestr.h"
#include "world/sides/side_options.h"

namespace korv {

uint8_t LocalSide = 0;
uint8_t LocalShowEverything = 0;
int32_t GameTick = 0;
uint8_t MultiplayerGame = 0;
uint8_t SideAttitude[kSides][kSides] = {};
uint8_t AlliedVictory[kSides] = {};
ttechstate TechState[kTechCount + 1][kSides] = {};
uint8_t Restrictions[kRestrictionItems][kSides] = {};
uint8_t ArtifactResearch[kSides] = {};
int32_t HumansKilled[kSides] = {};
tartifactuse ArtifactUse[kSides][kArtifactSlots + 1] = {};
int32_t CurrentArtifactSlot = 1;
int32_t VisionSlot[kSides] = {};
uint8_t InterfaceSideFlags[kSides][2] = {};
uint8_t PlayedSides[kSides] = {};

int32_t ViewLeft = 0, ViewTop = 0;
uint16_t WindowWidth = 0, WindowHeight = 0, ViewWidth = 0, ViewHeight = 0;

pjednotka ActiveObject = nullptr;
pjednotka FocusObject2 = nullptr;
bool InfoRefreshRequested = false;
bool InfoFullRefreshRequested = false;

uint8_t GameOptions[5] = {};
bool LoadingGameState = false;
bool PlacementSkipsLinkTest = false;
bool CreatingObject = false;
int32_t UpdatingObjectNumber = 0;
int32_t DeferredDestroyNumber = 0;
int32_t ImpactCodeValue = 0;

tclovek* ScratchHuman = nullptr;
tvehicle* ScratchVehicle = nullptr;
tbuilding* ScratchBuilding = nullptr;

std::vector<TGamePlayer> GamePlayers;
TSideMessageHook SideMessageHook = nullptr;
std::vector<std::string> MissionSourceList1, MissionSourceList2;
uint8_t CampaignNation = 0;


namespace {
std::u16string g_profile_name;
} // namespace

uint8_t GetAttitude(int32_t a, int32_t b) {
    // An attitude has a direction: [a][b] and [b][a] are separate entries and may differ.
    if (!IsSideNumber(a) || !IsSideNumber(b)) return kNeutral;
    return SideAttitude[a][b];
}

bool HasResearched(int32_t side, int32_t tech) {
    if (!IsSideNumber(side) || tech < 1 || tech > kTechCount) return false;
    return TechState[tech][side].researched != 0;
}

void InitSideAttitudes() {
    for (int a = 0; a < kSides; ++a) {
        for (int b = 0; b < kSides; ++b) {
            // The diagonal is tested first, so side 0 is a friend to itself although it is neutral
            // towards the rest. For example, [3][3] is friend, [3][5] is enemy, and [0][5] and
            // [5][0] are neutral.
            if (a == b) SideAttitude[a][b] = kFriend;
            else if (a != 0 && b != 0) SideAttitude[a][b] = kEnemy;
            else SideAttitude[a][b] = kNeutral;
        }
        AlliedVictory[a] = 1;
    }
}

void InitSideSlots() {
    // Side 0 is left out, so its slot and flags stay as they were.
    for (int s = 1; s < kSides; ++s) {
        InterfaceSideFlags[s][0] = 1;
        InterfaceSideFlags[s][1] = 1;
        VisionSlot[s] = s;
    }
}

void InitResearchTables() {
    for (int t = 1; t <= kTechCount; ++t) {
        for (int s = 0; s < kSides; ++s) {
            // Side 0 starts with no technology allowed, the other sides with all of them; row 0 of
            // the table is not touched, as technologies count from 1.
            TechState[t][s].allowed = s == 0 ? 0 : 1;
            TechState[t][s].flag2 = 1;
            TechState[t][s].researched = 0;
            TechState[t][s].progress = 0;
        }
    }
    for (auto& item : Restrictions)
        for (auto& v : item) v = 1;
    for (auto& v : ArtifactResearch) v = 0;
    for (auto& v : HumansKilled) v = 0;
    for (auto& side : ArtifactUse)
        for (auto& slot : side) slot = tartifactuse{};
}

void RecordHumanKilled(int32_t killer_side) {
    // An invalid killer such as -1 is credited to side 0 instead of indexing outside the table.
    ++HumansKilled[killer_side >= 0 && killer_side < kSides ? killer_side : 0];
}

void ClearSideLists() {
    // Resets only how side 0 regards sides 1..8; the opposite direction and [0][0] keep their
    // values.
    for (int b = 1; b < kSides; ++b) SideAttitude[0][b] = kNeutral;
}

void UpdatePlayedSides() {
    for (int s = 0; s < kSides; ++s) {
        // The local side counts as played even when it is 0, whereas a player entry can mark only
        // sides above 0. The table is a snapshot, so changes to LocalSide or GamePlayers show
        // after the next call.
        bool played = s == LocalSide;
        if (!played && MultiplayerGame != 0 && s > 0) {
            for (const auto& p : GamePlayers)
                if (p.side == s) played = true;
        }
        PlayedSides[s] = played ? 1 : 0;
    }
}

std::u16string GetTeamPlayerNames(int32_t number) {
    if (MultiplayerGame == 0) {
        const std::string digits = std::to_string(number);
        return std::u16string(digits.begin(), digits.end());
    }
    std::u16string out;
    // Tracks whether a player was found, separately from the text, so that a player with an empty
    // name does not turn into the "-" of a side without players.
    bool any = false;
    for (const auto& p : GamePlayers) {
        if (p.side != number) continue;
        if (any) out += u" + ";
        out += p.name;
        any = true;
    }
    return any ? out : u"-";
}

namespace {
// The position counts from 1 and is written only on a match, so the caller's starting value serves
// as its default.
const TGamePlayer* FirstPlayerOf(int32_t side, int32_t* position = nullptr) {
    for (size_t i = 0; i < GamePlayers.size(); ++i) {
        if (GamePlayers[i].side == side) {
            if (position != nullptr) *position = static_cast<int32_t>(i) + 1;
            return &GamePlayers[i];
        }
    }
    return nullptr;
}
} // namespace

int32_t GetPlayerSideNum(int32_t side) {
    if (MultiplayerGame == 0) return side;
    int32_t pos = 1;
    // With players on sides 3, 5 and 5, side 5 gives 2, the first match; side 7 has no player and
    // gives 1.
    return FirstPlayerOf(side, &pos) != nullptr ? pos : 1;
}

int32_t GetPlayerSex(int32_t side) {
    if (MultiplayerGame == 0) return side;
    const TGamePlayer* p = FirstPlayerOf(side);
    // Shifted by one so that 0 can mean that the side has no player.
    return p != nullptr ? p->sex + 1 : 0;
}

bool GetPlayerIsSpec(int32_t side) {
    if (MultiplayerGame == 0) return false;
    const TGamePlayer* p = FirstPlayerOf(side);
    return p != nullptr && p->spectator;
}

bool GetPlayerIsComp(int32_t side) {
    if (MultiplayerGame == 0) return false;
    const TGamePlayer* p = FirstPlayerOf(side);
    return p != nullptr && p->computer;
}

void ShowSideMessage(int32_t side, const std::u16string& text, int32_t duration, int32_t flag) {
    // A local side of 0 lets the messages of all sides through.
    if (LocalSide != 0 && side != LocalSide) return;
    if (SideMessageHook != nullptr) SideMessageHook(text, duration, flag);
}

void ShowSideMessageId(int32_t side, int32_t text_id, int32_t duration, int32_t flag) {
    ShowSideMessage(side, TextById(text_id), duration, flag);
}

void RequestInfoRefresh(pjednotka o, bool full) {
    if (o == nullptr) return;
    // Drops a request that the pending one already covers; a full request still passes while only
    // a plain one is pending, and upgrades it.
    if (InfoRefreshRequested && (InfoFullRefreshRequested || !full)) return;
    if (o != ActiveObject && o != FocusObject2) return;
    InfoRefreshRequested = true;
    if (full) InfoFullRefreshRequested = true;
}

// The number runs through both lists in turn: with 3 names in the first, n = 4 picks entry 1 of
// the second.
bool GetMissionSourceName(int32_t n, std::string& name) {
    const auto first = static_cast<int32_t>(MissionSourceList1.size());
    if (n < 0) return false;
    if (n < first) {
        const std::string& e = MissionSourceList1[static_cast<size_t>(n)];
        // Names in the first list lose their leading character, those in the second do not. The
        // empty test is needed because substr(1) throws on an empty string.
        name = (e.empty() ? e : e.substr(1)) + ".src";
        return true;
    }
    if (n - first >= static_cast<int32_t>(MissionSourceList2.size())) return false;
    name = MissionSourceList2[static_cast<size_t>(n - first)] + ".src";
    return true;
}

std::u16string GetModKeyPrefix() {
    return CurrentModName.empty() ? u"normal\\" : Cp1252ToUtf16(CurrentModName) + u"\\";
}
std::u16string GetProfileName() { return g_profile_name; }
std::u16string GetProfileKeyPath() { return GetModKeyPrefix() + g_profile_name; }

void SetCurrentProfile(const std::u16string& name) {
    // Must be set before the branch is opened below, since GetProfileKeyPath reads it; without a
    // mod, the name "player" gives the path "normal\player".
    g_profile_name = name;
    if (GameRegTree == nullptr) InitGameRegTree();
    GameRegTree->WriteWideString(GetModKeyPrefix() + u"profile", name);
    CreateRegTree(ProfileRegTree, GameRegTree->Name() + u"\\" + GetProfileKeyPath());
}

int32_t GetCampaignNation() { return CampaignNation; }

} // namespace korv
