#pragma once
// The ten numbered selection groups (keys 0..9) and the history of clicked
// selections (back and forward through the last ten). Both are interface
// state holding object numbers; a saved game keeps the groups.
#include <cstdint>
#include <vector>

#include "session/stream/stream_hooks.h"

namespace korv {

struct tjednotka;

constexpr int32_t kSelectionGroups = 10;

struct TSelectionGroup {
    std::vector<int16_t> members; // the group's leader first
    uint8_t active = 0;           // selected with its key and not deselected since
};

TSelectionGroup& SelectionGroup(int32_t g); // g is taken modulo 10

void ClearSelectionGroups();
void FreeSelectionGroups();
// Every group's active flag off (the selection was cleared).
void DeactivateSelectionGroups();
void StoreSelectionGroup(int32_t g);
void SelectSelectionGroup(int32_t g);
void DeselectSelectionGroup(int32_t g);
void AddSelectionToGroup(int32_t g);
// Moves the view onto the mean hex of the group's members.
void CenterViewOnGroup(int32_t g);
// The groups as a saved game keeps them (members and the active flag) and back.
std::vector<session::TStreamNumberedGroup> NumberedGroups();
void RestoreNumberedGroups(const std::vector<session::TStreamNumberedGroup>& groups);

constexpr int32_t kHistoryEntries = 10;
constexpr int32_t kHistoryMembers = 255;

struct THistoryEntry {
    std::vector<int32_t> numbers;
    std::vector<const tjednotka*> objects; // to tell a reused number from the object it named
    int32_t leader_number = 0;
    const tjednotka* leader = nullptr;
};

struct TSelectionHistory {
    THistoryEntry entries[kHistoryEntries + 1]; // 1..10
    int32_t current = 0, top = 0;
    const tjednotka* last_reported_leader = nullptr;
};

TSelectionHistory& SelectionHistory();
void ClearSelectionHistory();
void PushSelectionHistory();
void SelectionHistoryBack();
void SelectionHistoryForward();
void RestoreSelectionHistory(int32_t index);

} // namespace korv
