#pragma once
// Who refers to an object. The fields of a record that point at another
// object (targets, links, drivers, containers, occupants, parts, make-way
// links) are of the slot types below, so that every write keeps one record
// exactly up to date: for each pointer value, the slots that hold it. The
// order lists' target numbers and the follow goals are counted by value.
// Losing an object then costs what refers to it, not a walk over the table.
//
// The record is derived state: it follows the fields by construction (a
// load fills it by assigning the fields) and is never stored.
#include <cstdint>
#include <vector>

namespace korv {

struct tjednotka;
struct tclovek;
struct tvehicle;
struct tbuilding;
struct tcrate;
struct tmakeway;

// Which field a slot is. The ones before kOther lie in the record's head at
// a fixed place, so that the record that holds such a slot is known from it.
enum class TRefField : uint8_t {
    kAttackTarget,
    kActionTarget,
    kTransport,
    kHealer,
    kTamer,
    kOther,
};

// Called by the slots only: `slot` changes from `was` to `now` (either nil).
void MoveReference(const void* slot, TRefField field, const void* was, const void* now);
// The target numbers of order lists and the follow goals.
void CountOrderTarget(int32_t was, int32_t now);
void CountGoalColumn(int32_t was, int32_t now);

// A pointer to another record (or a make-way link). Reads like the pointer.
// Only a record (or a make-way link) copied as a whole copies its slots: a
// slot standing alone elsewhere would name no record as its holder.
template <typename T, TRefField F = TRefField::kOther> class TRefSlot {
public:
    TRefSlot() = default;
    explicit TRefSlot(T* p) { *this = p; }
    ~TRefSlot() {
        if (p_ != nullptr) MoveReference(this, F, p_, nullptr);
    }
    TRefSlot& operator=(const TRefSlot& other) { return *this = other.p_; }
    TRefSlot& operator=(T* p) {
        if (p != p_) {
            MoveReference(this, F, p_, p);
            p_ = p;
        }
        return *this;
    }
    operator T*() const { return p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    template <typename U> explicit operator U*() const { return static_cast<U*>(p_); }

private:
    friend tjednotka;
    friend tclovek;
    friend tvehicle;
    friend tbuilding;
    friend tcrate;
    friend tmakeway;
    TRefSlot(const TRefSlot& other) { *this = other.p_; }

    T* p_ = nullptr;
};

using TObjSlot = TRefSlot<tjednotka>;

// An int whose values are counted by `Count`.
template <void (*Count)(int32_t, int32_t)> class TCountedInt {
public:
    TCountedInt() = default;
    TCountedInt(int32_t v) : v_(v) { Count(0, v_); }
    TCountedInt(const TCountedInt& other) : TCountedInt(other.v_) {}
    ~TCountedInt() { Count(v_, 0); }
    TCountedInt& operator=(const TCountedInt& other) { return *this = other.v_; }
    TCountedInt& operator=(int32_t v) {
        if (v != v_) {
            Count(v_, v);
            v_ = v;
        }
        return *this;
    }
    operator int32_t() const { return v_; }
    TCountedInt& operator+=(int32_t d) { return *this = v_ + d; }
    TCountedInt& operator-=(int32_t d) { return *this = v_ - d; }
    TCountedInt& operator++() { return *this = v_ + 1; }
    TCountedInt& operator--() { return *this = v_ - 1; }
    int32_t operator++(int) {
        const int32_t v = v_;
        *this = v_ + 1;
        return v;
    }
    int32_t operator--(int) {
        const int32_t v = v_;
        *this = v_ - 1;
        return v;
    }

private:
    int32_t v_ = 0;
};

using TOrderTarget = TCountedInt<&CountOrderTarget>;
using TGoalColumn = TCountedInt<&CountGoalColumn>;

// Sits in every building record, so that the buildings are known without a
// walk over the table (copies and records outside the table included).
class TBuildingMark {
public:
    TBuildingMark();
    TBuildingMark(const TBuildingMark&);
    TBuildingMark& operator=(const TBuildingMark&) { return *this; }
    ~TBuildingMark();
};

// Every building record that exists, in no set order.
const std::vector<TBuildingMark*>& BuildingMarks();
tbuilding* BuildingOfMark(TBuildingMark* mark);

// How many slots hold the pointer (records, parts, make-way links).
int32_t ReferenceCount(const void* target);
// The records that refer to `target` through a field before kOther, each
// once, in no set order.
void HeadReferrers(const tjednotka* target, std::vector<tjednotka*>& out);
// How many order list entries name the number; numbers beyond the table
// count as named.
int32_t OrderTargetCount(int32_t number);
// How many records follow another object (goal column -1).
int32_t FollowerCount();

} // namespace korv
