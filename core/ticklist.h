#pragma once
// Slot lists of fixed-size records and the tick-stamped command lists and
// histories that the multiplayer session shares between its threads. None of
// them locks: the owner guards each with a TMutex of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// An ordered list of fixed-size records kept in reusable slots. Deleting an
// item leaves every other record in its slot, so addresses returned by Get
// stay valid until the list grows.
class TStaticList {
public:
    // An empty list; a capacity of 0 means 16.
    TStaticList(std::string name, int32_t itemSize, int32_t capacity);

    // Copies itemSize bytes of record into the lowest free slot and appends
    // it at the end of the order; a full list doubles its capacity first.
    void Add(const void* record);
    // The record of the i-th item, 0 <= i < Count(); otherwise raises
    // "<name>: Invalid index : <i> in GET".
    void* Get(int32_t i);
    // Removes the i-th item; later items move one place forward. Outside the
    // range raises "<name>: Invalid index : <i> in DELETE".
    void Delete(int32_t i);
    void Clear();
    // Grows the list to n slots; new slots are free. Never shrinks.
    void SetCapacity(int32_t n);

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t ItemSize() const { return itemSize_; }
    const std::string& Name() const { return name_; }
    // The slot that holds the i-th item (no range check beyond Get's).
    int32_t SlotOf(int32_t i) const;

private:
    [[noreturn]] void IndexError(int32_t i, const char* where) const;

    int32_t capacity_ = 0;
    // The records' bytes, made at the first Add (a session's lists of 50 KB
    // each stay empty in most sessions) and not cleared: a slot is written
    // by Add before Get can reach it.
    std::unique_ptr<uint8_t[]> storage_;
    std::vector<int32_t> order_;
    std::vector<uint8_t> used_;
    int32_t count_ = 0;
    int32_t itemSize_ = 0;
    std::string name_;
};

// One command line stamped with the tick at which it takes effect.
struct ttickentry {
    int32_t tick;
    int32_t id;   // the command's identifier within the session
    int32_t time; // a time stamp given by the caller
    uint8_t flag; // cleared when the entry is added to a history
    uint8_t textLength;
    char text[255]; // textLength bytes of the command line

    std::string Text() const { return std::string(text, textLength); }
    // Sets the command line; texts longer than 255 bytes are cut.
    void SetText(std::string_view s);
};
static_assert(sizeof(ttickentry) == 272, "the session's command lists hold 272-byte records");

// A TStaticList of ttickentry records.
class TTickList : public TStaticList {
public:
    TTickList(std::string name, int32_t capacity) : TStaticList(std::move(name), sizeof(ttickentry), capacity) {}
    void Add(const ttickentry& entry) { TStaticList::Add(&entry); }
    ttickentry* Get(int32_t i) { return static_cast<ttickentry*>(TStaticList::Get(i)); }
};

// A ring of the last `capacity` entries, oldest first.
class TTickHist {
public:
    // capacity must be at least 1.
    TTickHist(int32_t capacity, std::string name);

    // Writes the entry after the newest, flag cleared. Returns true when the
    // ring was full and the oldest entry was replaced.
    bool Add(int32_t tick, int32_t id, int32_t time, std::string_view text);
    // The i-th entry counted from the oldest; outside 0..Count()-1 raises
    // "<name>: Invalid GetItem index.".
    ttickentry* Get(int32_t i);
    void Clear() { start_ = 0, count_ = 0; }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Start() const { return start_; }
    const std::string& Name() const { return name_; }

private:
    int32_t start_ = 0;
    std::vector<ttickentry> entries_;
    std::string name_;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

} // namespace korv
