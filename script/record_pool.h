#pragma once
// Records of the compiler (uses, fix-ups, scopes, identifiers) kept from one
// compile to the next: a compile takes its records from the pool and gives
// them back when it ends, so that a steady run of compiles makes a record
// only where a source needs more of them than any before it. A record is
// made equal to a new one as it is given back, by its reuse(), which keeps
// the storage of its strings and lists (emptied): a steady run of compiles
// allocates only where a record's text or list grows past what it held.
#include <memory>
#include <vector>

namespace korv {

template <class T>
class trecordpool {
public:
    // A record equal to a new one.
    std::unique_ptr<T> take() {
        if (spare_.empty()) return std::make_unique<T>();
        std::unique_ptr<T> record = std::move(spare_.back());
        spare_.pop_back();
        return record;
    }
    // Takes back every record of the list, each made new, and empties the
    // list. The last of the list goes back first, so that the records are
    // taken again in the order of the list: the same compile once more takes
    // each record where it took it before, with the storage it needed there.
    void give_back(std::vector<std::unique_ptr<T>>& used) {
        for (auto record = used.rbegin(); record != used.rend(); ++record) {
            (*record)->reuse();
            spare_.push_back(std::move(*record));
        }
        used.clear();
    }

private:
    std::vector<std::unique_ptr<T>> spare_;
};

} // namespace korv
