#pragma once
// The map marks: up to 400 things that sit on single hexes without being
// objects. Charges stand first (newest first), then the other persistent
// marks (oil and siberium sources, teleport exits) in the order added, then
// the status icons over buildings, which are dropped and rebuilt as a block
// whenever bases or buildings change. A hex's `mark` holds the number of
// its persistent mark.
#include <cstdint>

namespace korv {

constexpr int32_t kMaxMapMarks = 400;

constexpr int8_t kMarkOil = 1;
constexpr int8_t kMarkSiberium = 2;
constexpr int8_t kMarkTeleportExit = 10;

struct thexmark {
    int32_t x = 0, y = 0;
    uint8_t kind = 0; // read as signed: negative kinds are charges
    uint8_t known[9] = {};
    int16_t owner = 0;
};

// Marks 1..count at [0..count-1].
extern thexmark MapMarks[kMaxMapMarks];
extern int32_t MapMarkCount;

void ClearMapMarks();
inline int8_t MarkKind(const thexmark& m) { return static_cast<int8_t>(m.kind); }

bool AddMapMark(int32_t column, int32_t row, int32_t kind, int32_t side);
void RemoveMapMark(int32_t column, int32_t row, int32_t kind);
// Removes mark number k (1..count) the same way; other numbers: nothing.
void RemoveMapMarkNumber(int32_t k);
void TrimMapMarks();
// Every hex that shows a persistent mark takes that mark's current number.
void RenumberHexMarks();
void RebuildStatusMarks();
bool FindNearestOilSource(int32_t& x, int32_t& y, int32_t side);
bool FindNearestSiberiumSource(int32_t& x, int32_t& y, int32_t side);

// The kind of the first mark at the hex, -1 when none; with a side other
// than -1 only a mark known to that side's vision slot counts.
int32_t MapMarkKindAt(int32_t x, int32_t y, int32_t side);
// A viewer of a slot with a detect level sees the hex: a source mark of a
// kind up to the level that the slot has not known becomes known; its kind
// is the answer, else 0.
int32_t DetectResourceSource(int32_t slot, int32_t x, int32_t y, int32_t level);

// Status hints of the local side: the interface shows a hint once per icon.
class TMarkHintHook {
public:
    virtual ~TMarkHintHook() = default;
    virtual void ShowIconHint(int32_t /*icon*/) {}
};
void SetMarkHintHook(TMarkHintHook* hook);

} // namespace korv
