// Script values, list nodes and counted strings: creation, deep copy,
// release, conversions, text forms, ordering, equality and set operations.
#include "script/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/decimal.h"
#include "platform/error.h"
#include "script/thread.h"

namespace korv {

std::string ref_area_prefix(int8_t area) {
    switch (area) {
    case area_kv: return "KV";
    case area_global: return "GLOBAL";
    case area_export: return "EXPORT";
    case area_module: return "MODULE";
    default: return "VAR[" + std::to_string(area) + "]";
    }
}

namespace {

RuntimeFaultSink fault_sink = nullptr;

// Comparing and printing walk nested lists recursively; a script can nest
// lists without bound, so the walks give up with an error beyond this depth
// instead of running out of stack, and copies refuse the same depth.
// Releasing needs no limit: it is iterative.
constexpr int kMaxValueDepth = 1000;
int value_depth = 0;

struct tdepthguard {
    tdepthguard() {
        if (value_depth >= kMaxValueDepth) throw Error("script value nested too deeply");
        ++value_depth;
    }
    ~tdepthguard() { --value_depth; }
    tdepthguard(const tdepthguard&) = delete;
    tdepthguard& operator=(const tdepthguard&) = delete;
};

// List storages. Releasing is iterative (a script can nest lists without
// bound); storages whose last holder goes away are queued instead of
// released recursively.
void destroy_items(tlistbuf* b, int32_t from, int32_t to, std::vector<tlistbuf*>& pending) {
    if (b->base) return; // a view's elements belong to its base
    for (int32_t i = from; i < to; ++i) {
        tvar& e = b->items[b->head + i];
        if (e.kind == vk_string) {
            datstr_free(e.str);
        } else if (e.kind == vk_list && e.list && --e.list->refs == 0) {
            pending.push_back(e.list);
        }
    }
}

// Frees a storage that lost its last holder: its elements and block, or,
// for a view, its hold on the base.
void free_block(tlistbuf* b, std::vector<tlistbuf*>& pending) {
    if (b->base) {
        if (--b->base->refs == 0) pending.push_back(b->base);
    } else {
        destroy_items(b, 0, b->size, pending);
        std::free(b->items);
    }
    delete b;
}

void free_storage_chain(std::vector<tlistbuf*>& pending) {
    while (!pending.empty()) {
        tlistbuf* b = pending.back();
        pending.pop_back();
        free_block(b, pending);
    }
}

void release_storage(tlistbuf* b) {
    if (!b || --b->refs > 0) return;
    std::vector<tlistbuf*> pending; // stays unallocated unless nested storages go too
    free_block(b, pending);
    free_storage_chain(pending);
}

// Drops the elements beyond the count of the storage's only holder.
void truncate_storage(tlistbuf* b, int32_t count) {
    if (b->size == count) return;
    std::vector<tlistbuf*> pending;
    destroy_items(b, count, b->size, pending);
    b->size = count;
    free_storage_chain(pending);
}

int32_t depth_of(const tvar& v) {
    if (v.kind != vk_list) return 0;
    return v.list ? v.list->depth : 1;
}

void note_depth(tlistbuf* b, int32_t element_depth) {
    if (element_depth >= b->depth) b->depth = element_depth < INT32_MAX ? element_depth + 1 : INT32_MAX;
}

int64_t value_block_limit = INT64_MAX;

// Whether a list storage of that many elements may be allocated.
bool items_fit(int64_t capacity) {
    return capacity <= (int64_t{1} << 31) - 1 && static_cast<uint64_t>(capacity) <= SIZE_MAX / sizeof(tvar) &&
           capacity * static_cast<int64_t>(sizeof(tvar)) <= value_block_limit;
}

tvar* allocate_items(int64_t capacity) {
    if (!items_fit(capacity)) throw Error("Out of memory");
    // malloc, so that a storage of its own grows with realloc: a large block
    // then moves by remapping its pages instead of being copied.
    void* p = std::malloc(sizeof(tvar) * static_cast<size_t>(capacity > 0 ? capacity : 1));
    if (!p) throw Error("Out of memory");
    return static_cast<tvar*>(p);
}

// A copy of one element for a storage of its own: lists share, strings copy.
void share_element(tvar& target, const tvar& source) {
    target = source;
    if (source.kind == vk_list && source.list) ++source.list->refs;
    else if (source.kind == vk_string) ++source.str->refs;
}

// Shares count elements of b, starting at element from, into the free slots
// at dest; on failure nothing stays shared.
void share_range(const tlistbuf* b, int32_t from, int32_t count, tvar* dest) {
    int32_t i = 0;
    try {
        for (; i < count; ++i) share_element(dest[i], b->items[b->head + from + i]);
    } catch (...) {
        std::vector<tlistbuf*> pending;
        tlistbuf partial{1, 0, i, i, 1, dest};
        destroy_items(&partial, 0, i, pending);
        free_storage_chain(pending);
        throw;
    }
}

// Gives the list a storage that it alone holds, with exactly its count
// elements and at least front free slots before them and back free slots
// after them. A new storage gets room to grow by doubling.
tlistbuf* own_storage(tvar& v, int32_t front, int32_t back) {
    tlistbuf* b = v.list;
    int32_t count = v.small;
    // The only holder of a storage that owns its elements changes it in place.
    bool alone = b && b->refs == 1 && !b->base;
    if (alone) {
        truncate_storage(b, count);
        if (b->head >= front && b->capacity - b->head - b->size >= back) return b;
    }
    int64_t grow = count > 4 ? count : 4;
    int64_t room_front = front > 0 ? (front > grow ? front : grow) : 0;
    int64_t room_back = back > 0 ? (back > grow ? back : grow) : 0;
    int64_t capacity = room_front + count + room_back;
    if (alone && room_front == 0) {
        // Room at the back only: the elements move to the front of the block
        // and the block grows in place where the allocator can.
        if (!items_fit(capacity)) throw Error("Out of memory");
        if (b->head > 0 && count > 0)
            std::memmove(static_cast<void*>(b->items), b->items + b->head, sizeof(tvar) * static_cast<size_t>(count));
        b->head = 0;
        b->size = count;
        void* grown = std::realloc(b->items, sizeof(tvar) * static_cast<size_t>(capacity));
        if (!grown) throw Error("Out of memory");
        b->items = static_cast<tvar*>(grown);
        b->capacity = static_cast<int32_t>(capacity);
        return b;
    }
    tvar* items = allocate_items(capacity);
    tvar* dest = items + room_front;
    if (alone) {
        std::memcpy(static_cast<void*>(dest), b->items + b->head, sizeof(tvar) * static_cast<size_t>(count));
        std::free(b->items);
    } else {
        if (b) {
            try {
                share_range(b, 0, count, dest);
            } catch (...) {
                std::free(items);
                throw;
            }
        }
        tlistbuf* fresh = new tlistbuf{1, 0, 0, 0, b ? b->depth : 1, nullptr};
        if (b) release_storage(b);
        b = fresh;
        v.list = b;
    }
    b->items = items;
    b->capacity = static_cast<int32_t>(capacity);
    b->head = static_cast<int32_t>(room_front);
    b->size = count;
    return b;
}

// True when a list among the n values, at any depth, uses storage b, or when
// the search gives up.
bool may_reach(const tvar* values, int32_t n, const tlistbuf* b) {
    int32_t budget = 256;
    std::vector<const tlistbuf*> pending;
    for (int32_t i = 0; i < n; ++i)
        if (values[i].kind == vk_list && values[i].list) pending.push_back(values[i].list);
    while (!pending.empty()) {
        const tlistbuf* s = pending.back();
        pending.pop_back();
        if (s == b || --budget < 0) return true;
        for (int32_t i = 0; i < s->size; ++i) {
            const tvar& e = s->items[s->head + i];
            if (e.kind == vk_list && e.list) pending.push_back(e.list);
        }
    }
    return false;
}

// Free slots after the list's last for the k values at added. A shared
// storage whose elements this list sees in full grows in place: the other
// holders keep their count and do not see the new elements. That is refused
// when a new element holds the storage itself, which would make the storage
// hold itself and never be released.
tlistbuf* back_room(tvar& v, const tvar* added, int32_t k) {
    tlistbuf* b = v.list;
    if (b && b->refs > 1 && !b->base && v.small == b->size && b->capacity - b->head - b->size >= k &&
        !may_reach(added, k, b))
        return b;
    return own_storage(v, 0, k);
}

// True when the value is a list nested deeper than limit levels.
bool nests_deeper(const tvar& v, int32_t limit) {
    if (v.kind != vk_list) return false;
    if (limit <= 0) return true;
    if (!v.list || v.list->depth <= limit) return false;
    const tvar* items = list_items(v);
    for (int32_t i = 0; i < v.small; ++i)
        if (nests_deeper(items[i], limit - 1)) return true;
    return false;
}

// Copying a list shares its storage and so needs no walk, but a copy is still
// refused beyond the nesting depth that the other walks accept, so that every
// value that can be copied can also be printed and compared.
void check_copy_depth(const tvar& v) {
    tlistbuf* b = v.list;
    if (v.kind != vk_list || !b || b->depth <= kMaxValueDepth) return;
    if (nests_deeper(v, kMaxValueDepth)) throw Error("script value nested too deeply");
    if (v.small == b->size) b->depth = kMaxValueDepth;
}

tdatstr* datstr_from_bytes(const char* p, size_t n) {
    if (n > 0x7fffffffu || static_cast<int64_t>(n) > value_block_limit) throw Error("Out of memory");
    tdatstr* s = new tdatstr;
    if (n > 0) {
        s->len = static_cast<int32_t>(n);
        s->capacity = s->len;
        s->bytes = new char[n];
        std::memcpy(s->bytes, p, n);
    }
    return s;
}

// Makes room for extra more bytes after the first len bytes of s, which only
// one holder uses: at least doubling, so that appending is linear.
void reserve_bytes(tdatstr* s, int32_t len, int32_t extra) {
    int64_t need = static_cast<int64_t>(len) + extra;
    if (need > 0x7fffffff || need > value_block_limit) throw Error("Out of memory");
    if (need <= s->capacity) return;
    int64_t capacity = static_cast<int64_t>(s->capacity) * 2;
    if (capacity < need) capacity = need;
    if (capacity < 16) capacity = 16;
    if (capacity > 0x7fffffff) capacity = 0x7fffffff;
    if (capacity > value_block_limit) capacity = value_block_limit; // need fits: checked above
    char* bytes = new char[static_cast<size_t>(capacity)];
    if (len > 0) std::memcpy(bytes, s->bytes, static_cast<size_t>(len));
    delete[] s->bytes;
    s->bytes = bytes;
    s->capacity = static_cast<int32_t>(capacity);
}

void append_text(std::string& out, const tvar& v) {
    switch (v.kind) {
    case vk_none: break;
    case vk_int: out += std::to_string(v.small); break;
    case vk_real: out += real_text_form(v.real); break;
    case vk_ref: out += ref_area_prefix(v.area) + ": " + std::to_string(v.small); break;
    case vk_string:
        if (v.small > 0) out.append(v.str->bytes, static_cast<size_t>(v.small));
        break;
    case vk_list: {
        tdepthguard guard;
        out += '[';
        bool first = true;
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) {
            if (!first) out += ',';
            first = false;
            append_text(out, items[i]);
        }
        out += ']';
        break;
    }
    default: break;
    }
}

int32_t sign_of(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Ordering of list elements: comparable kinds by the value ordering, others
// by their kind number, so that no payload is ever read as the wrong kind.
int32_t compare_elements(const tvar& a, const tvar& b) {
    if (kinds_comparable(a.kind, b.kind)) return compare_vars(a, b);
    return a.kind < b.kind ? -1 : 1;
}

} // namespace

void release_owned(tvar& v) {
    if (v.kind == vk_string) {
        datstr_free(v.str);
    } else if (v.kind == vk_list) {
        release_storage(v.list);
    }
    v.kind = vk_none;
    v.list = nullptr;
}

void copy_var_without_finalizing(tvar& target, const tvar& source) {
    // The payload first: when a copy fails the target is left as it was.
    switch (source.kind) {
    case vk_real: target.real = source.real; break;
    case vk_string:
        target.str = source.str;
        ++source.str->refs;
        break;
    case vk_list:
        check_copy_depth(source);
        target.list = source.list;
        if (source.list) ++source.list->refs;
        break;
    case vk_ref: target.frame = source.frame; break;
    default: target.real = 0.0; break;
    }
    target.kind = source.kind;
    target.area = source.area;
    target.small = source.small;
}

void copy_owned(tvar& target, const tvar& source) {
    if (&target == &source) return;
    if (source.kind == vk_list || source.kind == vk_string) {
        // The source may live inside the target (an element of its list).
        tvar copy;
        copy_var_without_finalizing(copy, source);
        finalize_var(target);
        target = copy;
        return;
    }
    finalize_var(target);
    copy_var_without_finalizing(target, source);
}

void move_var(tvar& target, tvar& source) {
    if (&target == &source) return;
    tvar moved = source;
    source.kind = vk_none;
    source.small = 0;
    source.real = 0.0;
    finalize_var(target);
    target = moved;
}

void set_var_bool(tvar& v, bool b) { set_var_int(v, b ? 1 : 0); }

void set_var_real(tvar& v, double d) {
    finalize_var(v);
    v.kind = vk_real;
    v.real = d;
}

void set_var_string(tvar& v, tdatstr* s) {
    finalize_var(v);
    v.kind = vk_string;
    v.str = s ? s : new_datstr();
    v.small = v.str->len;
}

void set_var_text(tvar& v, const std::string& text) { set_var_string(v, datstr_from_string(text)); }

void set_var_empty_list(tvar& v) {
    finalize_var(v);
    v.kind = vk_list;
    v.small = 0;
    v.list = nullptr;
}

void set_var_ref(tvar& v, int8_t area, int32_t number) {
    finalize_var(v);
    v.kind = vk_ref;
    v.area = area;
    v.small = number;
    v.frame = 0;
}

int32_t var_to_int_other(const tvar& v) {
    switch (v.kind) {
    case vk_int:
    case vk_ref:
    case vk_list: return v.small;
    case vk_real: {
        double r = std::nearbyint(v.real);
        if (!(r >= -9.2e18 && r <= 9.2e18)) return 0; // NaN or beyond 64 bits
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r))));
    }
    case vk_string: return v.small;
    default: return 0;
    }
}

bool var_to_bool(const tvar& v) {
    switch (v.kind) {
    case vk_none: return false;
    case vk_real: return v.real != 0.0;
    default: return var_to_int(v) != 0;
    }
}

double var_to_real(const tvar& v) {
    if (v.kind == vk_real) return v.real;
    return static_cast<double>(var_to_int(v));
}

tdatstr* var_to_datstr(const tvar& v) {
    if (v.kind == vk_string) return datstr_from_bytes(v.str->bytes, static_cast<size_t>(v.small));
    return datstr_from_string(var_to_string(v));
}

std::string var_to_string(const tvar& v) {
    std::string out;
    append_text(out, v);
    return out;
}

bool kinds_comparable(uint8_t a, uint8_t b) {
    if (a == b) return true;
    return (a == vk_int && b == vk_real) || (a == vk_real && b == vk_int);
}

int32_t compare_vars(const tvar& left, const tvar& right) {
    switch (left.kind) {
    case vk_int:
        if (right.kind == vk_real) return sign_of(static_cast<double>(left.small), right.real);
        if (right.kind == vk_int) return left.small < right.small ? -1 : (left.small > right.small ? 1 : 0);
        return 0;
    case vk_real:
        if (right.kind == vk_real) return sign_of(left.real, right.real);
        if (right.kind == vk_int) return sign_of(left.real, static_cast<double>(right.small));
        return 0;
    case vk_ref:
        if (right.kind != vk_ref) return 0;
        if (left.area != right.area) return left.area < right.area ? -1 : 1;
        return left.small < right.small ? -1 : (left.small > right.small ? 1 : 0);
    case vk_string: {
        if (right.kind != vk_string) return 0;
        int32_t la = left.small, lb = right.small;
        int32_t n = la < lb ? la : lb;
        if (n > 0) {
            int c = std::memcmp(left.str->bytes, right.str->bytes, static_cast<size_t>(n));
            if (c != 0) return c < 0 ? -1 : 1;
        }
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }
    case vk_list: {
        if (right.kind != vk_list) return 0;
        if (left.small != right.small) return left.small < right.small ? -1 : 1;
        tdepthguard guard;
        const tvar* a = list_items(left);
        const tvar* b = list_items(right);
        for (int32_t i = 0; i < left.small; ++i) {
            int32_t c = compare_elements(a[i], b[i]);
            if (c != 0) return c;
        }
        return 0;
    }
    default: return 0;
    }
}

bool equal_vars(const tvar& a, const tvar& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case vk_none: return true;
    case vk_int: return a.small == b.small;
    case vk_ref: return a.area == b.area && a.small == b.small;
    case vk_real: return a.real == b.real;
    case vk_string:
        return a.small == b.small &&
               (a.small == 0 || std::memcmp(a.str->bytes, b.str->bytes, static_cast<size_t>(a.small)) == 0);
    case vk_list: {
        if (a.small != b.small) return false;
        tdepthguard guard;
        const tvar* x = list_items(a);
        const tvar* y = list_items(b);
        for (int32_t i = 0; i < a.small; ++i)
            if (!equal_vars(x[i], y[i])) return false;
        return true;
    }
    default: return false;
    }
}

bool var_in_list(const tvar& element, const tvar& set) {
    if (set.kind != vk_list) return equal_vars(element, set);
    const tvar* items = list_items(set);
    for (int32_t i = 0; i < set.small; ++i)
        if (equal_vars(element, items[i])) return true;
    return false;
}

void var_wrap_in_list(tvar& v) {
    tvar* items = allocate_items(1);
    items[0] = v;
    tlistbuf* b = new tlistbuf{1, 0, 1, 1, 1, items};
    note_depth(b, depth_of(v));
    v.kind = vk_list;
    v.area = 0;
    v.small = 1;
    v.list = b;
}

void var_make_list(tvar& v) {
    if (v.kind == vk_list) return;
    if (v.kind == vk_none) {
        set_var_empty_list(v);
        return;
    }
    var_wrap_in_list(v);
}

void list_push_front_moved(tvar& list, tvar& value) {
    var_make_list(list);
    tlistbuf* b = own_storage(list, 1, 0);
    b->items[--b->head] = value;
    ++b->size;
    ++list.small;
    note_depth(b, depth_of(value));
    value.kind = vk_none;
    value.small = 0;
    value.real = 0.0;
}

void list_push_back_moved(tvar& list, tvar& value) {
    var_make_list(list);
    tlistbuf* b = back_room(list, &value, 1);
    b->items[b->head + b->size] = value;
    ++b->size;
    ++list.small;
    note_depth(b, depth_of(value));
    value.kind = vk_none;
    value.small = 0;
    value.real = 0.0;
}

void list_pop_front(tvar& list) {
    if (list.kind != vk_list || list.small <= 0) return;
    tlistbuf* b = list.list;
    if (b->refs > 1) {
        // The other holders keep the storage; this list goes on with a view
        // of its elements after the first, in the block that holds them.
        int32_t count = list.small - 1;
        tlistbuf* fresh = nullptr;
        if (count > 0) {
            tlistbuf* base = b->base ? b->base : b;
            int32_t head = b->head + 1;
            fresh = new tlistbuf{1, head, count, head + count, b->depth, base->items, base};
            ++base->refs;
        }
        --b->refs;
        list.list = fresh;
        list.small = count;
        return;
    }
    std::vector<tlistbuf*> pending;
    destroy_items(b, 0, 1, pending);
    ++b->head;
    --b->size;
    --list.small;
    free_storage_chain(pending);
}

void list_push_int(tvar& list, int32_t n) {
    tvar v;
    v.kind = vk_int;
    v.small = n;
    list_push_front_moved(list, v);
}

void list_append_int(tvar& list, int32_t n) {
    tvar v;
    v.kind = vk_int;
    v.small = n;
    list_push_back_moved(list, v);
}

bool list_growth_fits(int32_t count) {
    const int64_t grow = count > 4 ? count : 4;
    return items_fit(count + grow);
}

void list_append_var(tvar& list, const tvar& value) {
    tlocalvar copy;
    copy_var_without_finalizing(copy, value); // value may be an element of list
    list_push_back_moved(list, copy);
}

namespace {
// Moves (from a storage of its own) or shares (from a shared one) the
// elements of source into the free slots at dest; source becomes the empty
// list.
void transfer_items(tvar& source, tvar* dest) {
    tlistbuf* b = source.list;
    int32_t count = source.small;
    if (b->refs == 1 && !b->base) {
        truncate_storage(b, count);
        std::memcpy(static_cast<void*>(dest), b->items + b->head, sizeof(tvar) * static_cast<size_t>(count));
        b->size = 0;
    } else {
        share_range(b, 0, count, dest);
    }
    release_storage(b);
    source.list = nullptr;
    source.small = 0;
}

// first := the elements of first, then those of second; both are lists and
// second becomes the empty list. The shorter side's elements move to the
// longer side's storage.
void concat_lists(tvar& first, tvar& second) {
    if (second.small == 0) {
        release_storage(second.list);
        second.list = nullptr;
        return;
    }
    if (first.small == 0 || first.small < second.small) {
        int32_t k = first.small;
        if (k > 0) {
            tlistbuf* b = own_storage(second, k, 0);
            int32_t depth = depth_of(first);
            transfer_items(first, b->items + b->head - k);
            b->head -= k;
            b->size += k;
            second.small += k;
            note_depth(b, depth - 1);
        }
        release_storage(first.list);
        first.list = second.list;
        first.small = second.small;
        second.list = nullptr;
        second.small = 0;
        return;
    }
    int32_t k = second.small;
    if (static_cast<int64_t>(first.small) + k > INT32_MAX) throw Error("Out of memory");
    tlistbuf* b = back_room(first, list_items(second), k);
    int32_t depth = depth_of(second);
    transfer_items(second, b->items + b->head + b->size);
    b->size += k;
    first.small += k;
    note_depth(b, depth - 1);
}
} // namespace

void list_join_back(tvar& target, tvar& other) {
    var_make_list(target);
    var_make_list(other);
    if (&target == &other) return;
    concat_lists(target, other);
}

void list_join_front(tvar& target, tvar& other) {
    if (target.kind != vk_list && target.kind != vk_none && &target != &other) {
        // A single value after the list: appended without a list of its own.
        var_make_list(other);
        tlocalvar element;
        static_cast<tvar&>(element) = target; // moved: target is overwritten below
        target.kind = vk_list;
        target.area = 0;
        target.small = other.small;
        target.list = other.list;
        other.small = 0;
        other.list = nullptr;
        list_push_back_moved(target, element);
        return;
    }
    var_make_list(target);
    var_make_list(other);
    if (&target == &other) return;
    concat_lists(other, target);
    // other now holds the joined elements and target none: swap them.
    std::swap(target.list, other.list);
    std::swap(target.small, other.small);
}

namespace {
enum class setop { union_, isect, diff };

void set_operation(tvar& left, tvar& right, setop op) {
    var_make_list(left);
    tvar result;
    set_var_empty_list(result);
    try {
        const tvar* items = list_items(left);
        for (int32_t i = 0; i < left.small; ++i) {
            const tvar& e = items[i];
            bool take = true;
            if (op == setop::isect) take = var_in_list(e, right);
            if (op == setop::diff) take = !var_in_list(e, right);
            if (take && !var_in_list(e, result)) list_append_var(result, e);
        }
        if (op == setop::union_) {
            var_make_list(right);
            const tvar* r = list_items(right);
            for (int32_t i = 0; i < right.small; ++i)
                if (!var_in_list(r[i], result)) list_append_var(result, r[i]);
        }
    } catch (...) {
        finalize_var(result);
        throw;
    }
    move_var(right, result);
}
} // namespace

void list_union(tvar& left, tvar& right) { set_operation(left, right, setop::union_); }
void list_intersection(tvar& left, tvar& right) { set_operation(left, right, setop::isect); }
void list_difference(tvar& left, tvar& right) { set_operation(left, right, setop::diff); }

tdatstr* new_datstr() { return new tdatstr; }

tdatstr* datstr_from_string(const std::string& text) { return datstr_from_bytes(text.data(), text.size()); }

std::string datstr_to_string(const tdatstr* s) {
    if (!s || s->len <= 0) return std::string();
    return std::string(s->bytes, static_cast<size_t>(s->len));
}

tdatstr* datstr_from_int(int32_t n) { return datstr_from_string(std::to_string(n)); }

tdatstr* datstr_from_real(double d) { return datstr_from_string(real_text_form(d)); }

tdatstr* datstr_copy(const tdatstr* s) {
    if (!s) return new_datstr();
    return datstr_from_bytes(s->bytes, static_cast<size_t>(s->len > 0 ? s->len : 0));
}

tdatstr* datstr_concat(tdatstr* first, tdatstr* second) {
    if (second && second->len > 0) {
        reserve_bytes(first, first->len, second->len);
        std::memcpy(first->bytes + first->len, second->bytes, static_cast<size_t>(second->len));
        first->len += second->len;
    }
    datstr_free(second);
    return first;
}

void string_append(tvar& v, const char* bytes, int32_t n) {
    if (v.kind != vk_string) {
        if (v.kind != vk_none) throw Error("string_append on a value that is not a string");
        set_var_string(v, new_datstr());
    }
    if (n <= 0) return;
    tdatstr* s = v.str;
    auto at = reinterpret_cast<uintptr_t>(bytes), from = reinterpret_cast<uintptr_t>(s->bytes);
    if (s->bytes && at >= from && at < from + static_cast<uintptr_t>(s->capacity)) {
        // The bytes lie in the string itself, which may move as it grows.
        std::string copy(bytes, static_cast<size_t>(n));
        string_append(v, copy.data(), n);
        return;
    }
    if (s->refs == 1) {
        s->len = v.small; // bytes beyond this value's view belong to no one
        reserve_bytes(s, v.small, n);
    } else if (v.small != s->len || static_cast<int64_t>(s->capacity) - s->len < n) {
        // Another value sees more of the string, or there is no room: a
        // counted string of this value's own.
        tdatstr* own = new tdatstr;
        try {
            const int32_t need = v.small + n < 8 ? 8 : v.small + n;
            reserve_bytes(own, 0, need);
            // A value that sees the whole string and appends to it (s := s
            // & x, the old s let go after) gets room to double, as a string
            // of one holder grows: appending in a loop stays linear.
            const int64_t room = std::min<int64_t>({2 * static_cast<int64_t>(need), 0x7fffffff, value_block_limit});
            if (v.small == s->len && room > own->capacity) reserve_bytes(own, 0, static_cast<int32_t>(room));
        } catch (...) {
            delete own;
            throw;
        }
        if (v.small > 0) std::memcpy(own->bytes, s->bytes, static_cast<size_t>(v.small));
        own->len = v.small;
        --s->refs;
        v.str = s = own;
    }
    std::memcpy(s->bytes + v.small, bytes, static_cast<size_t>(n));
    v.small += n;
    s->len = v.small;
}

bool datstr_equal(const tdatstr* a, const tdatstr* b) {
    int32_t la = a ? a->len : 0, lb = b ? b->len : 0;
    if (la != lb) return false;
    return la == 0 || std::memcmp(a->bytes, b->bytes, static_cast<size_t>(la)) == 0;
}

void datstr_free(tdatstr*& slot) {
    if (!slot) return;
    if (--slot->refs > 0) {
        slot = nullptr;
        return;
    }
    delete[] slot->bytes;
    delete slot;
    slot = nullptr;
}

std::string real_text_form(double d) {
    // The core form writes the exponent form with a "." in the mantissa
    // ("1.0E20"); the script form keeps the general format's mantissa and
    // appends ".0" to any text without a "." ("1E20.0", "NAN.0").
    std::string text = FloatToStrDot(static_cast<long double>(d));
    size_t e = text.find('E');
    if (e != std::string::npos && e >= 2 && text.compare(e - 2, 2, ".0") == 0) {
        text.erase(e - 2, 2);
        text += ".0";
    } else if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

void set_value_block_limit(int64_t bytes) { value_block_limit = bytes > 0 ? bytes : INT64_MAX; }

void SetRuntimeFaultSink(RuntimeFaultSink sink) { fault_sink = sink; }

namespace {

thread_local int64_t fault_count = 0;

// The fault texts are built in one buffer that is kept from fault to fault:
// random code faults at nearly every instruction, and a text of its own for
// each was a heap block each.
std::string& fault_text_head(const tthread* thread) {
    thread_local std::string text;
    char at[24];
    const auto end = std::to_chars(at, at + sizeof at, thread ? thread->code_position : 0).ptr;
    text.assign("Runtime error at ").append(at, end).append(": ");
    return text;
}

const std::string& finish_fault_text(std::string& text) {
    text.push_back('!');
    if (fault_sink) fault_sink(text);
    return text;
}

const std::string& form_fault_text(const tthread* thread, std::string_view message) {
    std::string& text = fault_text_head(thread);
    text.append(message);
    return finish_fault_text(text);
}

} // namespace

void runtime_error_text(const tthread* thread, std::string_view message) {
    ++fault_count;
    if (fault_sink) form_fault_text(thread, message);
}

void runtime_error_text(const tthread* thread, std::string_view head, int64_t number, std::string_view tail) {
    ++fault_count;
    if (!fault_sink) return;
    std::string& text = fault_text_head(thread);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(head).append(digits, end).append(tail);
    finish_fault_text(text);
}

const std::string& runtime_fault_text(const tthread* thread, std::string_view message) {
    ++fault_count;
    return form_fault_text(thread, message);
}

int64_t runtime_fault_count() { return fault_count; }

} // namespace korv
