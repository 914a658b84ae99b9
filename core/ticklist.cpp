/*
 * Keeps fixed-size records in order, either in a growing slot list or in a ring that overwrites
 * its oldest entry. The slot list separates order from storage: order_ maps an item's index to a
 * slot, and used_ marks the taken slots, so removal moves indices and not records. The ring finds
 * its entries from start_ and count_ modulo the capacity. Bad indices raise Error.
 */
#include "core/ticklist.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace korv {
namespace {

[[noreturn]] void AssertionFailed(const char* what) { throw Error(std::string("Assertion failed: ") + what); }

} // namespace

TStaticList::TStaticList(std::string name, int32_t itemSize, int32_t capacity)
    : itemSize_(itemSize), name_(std::move(name)) {
    if (itemSize < 0 || capacity < 0) AssertionFailed("list size");
    SetCapacity(capacity == 0 ? 16 : capacity);
}

// Old slots are copied whole, so slot numbers in order_ stay valid, but pointers from Get do not.
// Before the first Add there is no storage to copy and only the bookkeeping grows.
void TStaticList::SetCapacity(int32_t n) {
    if (n <= capacity_) return;
    if (storage_) {
        std::unique_ptr<uint8_t[]> grown(new uint8_t[size_t(n) * size_t(itemSize_)]);
        std::memcpy(grown.get(), storage_.get(), size_t(capacity_) * size_t(itemSize_));
        storage_ = std::move(grown);
    }
    order_.resize(size_t(n));
    used_.resize(size_t(n), 0);
    capacity_ = n;
}

void TStaticList::Add(const void* record) {
    if (count_ == capacity_) SetCapacity(capacity_ * 2);
    if (!storage_) storage_.reset(new uint8_t[size_t(capacity_) * size_t(itemSize_)]);
    // With items in slots 0, 1, 2, Delete(1) leaves the order 0, 2; the next Add reuses slot 1 and
    // the order becomes 0, 2, 1.
    const auto free = std::find(used_.begin(), used_.end(), uint8_t(0));
    if (free == used_.end()) AssertionFailed("no free slot");
    const int32_t slot = int32_t(free - used_.begin());
    used_[size_t(slot)] = 1;
    order_[size_t(count_)] = slot;
    if (itemSize_ > 0) std::memcpy(storage_.get() + size_t(slot) * size_t(itemSize_), record, size_t(itemSize_));
    ++count_;
}

void TStaticList::IndexError(int32_t i, const char* where) const {
    throw Error(name_ + ": Invalid index : " + std::to_string(i) + " in " + where);
}

void* TStaticList::Get(int32_t i) {
    if (i < 0 || i >= count_) IndexError(i, "GET");
    const int32_t slot = order_[size_t(i)];
    if (!used_[size_t(slot)]) AssertionFailed("slot not in use");
    return storage_.get() + size_t(slot) * size_t(itemSize_);
}

int32_t TStaticList::SlotOf(int32_t i) const {
    if (i < 0 || i >= count_) IndexError(i, "GET");
    return order_[size_t(i)];
}

void TStaticList::Delete(int32_t i) {
    if (i < 0 || i >= count_) IndexError(i, "DELETE");
    const int32_t slot = order_[size_t(i)];
    if (!used_[size_t(slot)]) AssertionFailed("slot not in use");
    used_[size_t(slot)] = 0;
    std::copy(order_.begin() + i + 1, order_.begin() + count_, order_.begin() + i);
    --count_;
}

void TStaticList::Clear() {
    count_ = 0;
    std::fill(used_.begin(), used_.end(), uint8_t(0));
}

void ttickentry::SetText(std::string_view s) {
    // The length must fit one byte, hence the cut at 255. No terminator is written, so readers
    // depend on textLength.
    textLength = static_cast<uint8_t>(std::min<size_t>(s.size(), sizeof(text)));
    std::memcpy(text, s.data(), textLength);
}

TTickHist::TTickHist(int32_t capacity, std::string name) : name_(std::move(name)), capacity_(capacity) {
    if (capacity < 1) AssertionFailed("history capacity");
    if (name_.size() > 255) name_.resize(255);
}

bool TTickHist::Add(int32_t tick, int32_t id, int32_t time, std::string_view text) {
    // The ring's records are made (zeroed) as it first fills, not all at
    // once: a session's ring of 2000 records is half a megabyte.
    const size_t at = size_t((start_ + count_) % capacity_);
    if (entries_.empty()) entries_.reserve(size_t(std::min(capacity_, 64))); // not 1, 2, 4, ... 64 copies
    // A new record is needed only while the ring grows into fresh places; after Clear the existing
    // ones are overwritten from index 0.
    if (at == entries_.size()) entries_.emplace_back();
    ttickentry& e = entries_[at];
    e.tick = tick;
    e.id = id;
    e.time = time;
    e.flag = 0;
    e.SetText(text);
    if (count_ < capacity_) {
        ++count_;
        return false;
    }
    // With capacity 3 and start_ 0, the fourth entry lands at (0 + 3) % 3 = 0 over the oldest, and
    // start_ moves to 1, so Get(0) yields the second entry.
    start_ = (start_ + 1) % capacity_;
    return true;
}

ttickentry* TTickHist::Get(int32_t i) {
    if (i < 0 || i >= count_) throw Error(name_ + ": Invalid GetItem index.");
    return &entries_[size_t((start_ + i) % capacity_)];
}

} // namespace korv
