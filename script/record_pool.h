#pragma once
// Records of the compiler (uses, fix-ups, scopes, identifiers) kept from one
// compile to the next: a compile takes its records from the pool and gives
// them back when it ends, so that a steady run of compiles allocates only
// where a source needs more records, or longer texts in them, than any
// before it. A record taken is equal to a new one; its strings and lists
// keep only their storage.
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace korv {

// Makes a used record equal to a new one, keeping the storage of the members
// named: each is moved out, cleared and moved back in.
template <class T, class... M>
void renew_record(T& record, M T::*... kept) {
    auto storage = std::make_tuple(std::move(record.*kept)...);
    record = T{};
    std::apply([&record, kept...](auto&... s) { ((s.clear(), record.*kept = std::move(s)), ...); }, storage);
}

template <class T>
class trecordpool {
public:
    // A record equal to a new one.
    std::unique_ptr<T> take() {
        if (spare_.empty()) return std::make_unique<T>();
        std::unique_ptr<T> record = std::move(spare_.back());
        spare_.pop_back();
        renew(*record);
        return record;
    }
    // Takes back every record of the list, which is left empty.
    void give_back(std::vector<std::unique_ptr<T>>& used) {
        for (auto& record : used) spare_.push_back(std::move(record));
        used.clear();
    }

private:
    std::vector<std::unique_ptr<T>> spare_;
};

} // namespace korv
