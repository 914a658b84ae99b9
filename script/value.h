#pragma once
// Script values: the tagged value every mission script handles at run time,
// its list element nodes and the counted byte strings that carry its texts.
// Values own what they hold (strings, list nodes) and are copied deeply.
#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

struct tthread;

// A counted byte string: len bytes at bytes, null when len is 0; room for
// capacity bytes. A string on its own has refs 1. String values share their
// counted string: each value sees its first small bytes, and the value that
// sees all len bytes may append in place while the others keep their
// shorter view, so a value never observes a change made through another.
struct tdatstr {
    int32_t len = 0;
    char* bytes = nullptr;
    int32_t refs = 1;
    int32_t capacity = 0;
};

enum tvarkind : uint8_t { vk_none = 0, vk_int = 1, vk_real = 2, vk_ref = 3, vk_string = 4, vk_list = 5 };

// Areas of a reference value.
enum : int8_t { area_kv = -4, area_global = -3, area_export = -2, area_module = -1 };

struct tlistbuf;

struct tvar {
    uint8_t kind = vk_none;
    int8_t area = 0;      // references: area_kv..area_module, or the frame level
    int32_t small = 0;    // integer value, variable number, list count, string length
    union {
        double real;
        tlistbuf* list;   // list: its element storage, null for an empty list
        tdatstr* str;     // string: its counted string
        int64_t frame;    // local reference: absolute frame base + 1, 0 when relative
    };
    tvar() : real(0.0) {}
};

// The element storage of lists. A copy of a list shares the storage and
// counts one more holder; an operation that changes a shared storage first
// takes a private copy, so every list stays an independent value. A list
// with count n sees items[head .. head+n); the storage holds size elements,
// of which a list sharing it may see only the first ones, so that the holder
// that sees them all can append in place while the others keep their shorter
// view. Elements are read through list_items and changed only through the
// operations below, which keep depth, an upper bound of the nesting depth
// of every list that uses the storage.
//
// Taking the first element off a list whose storage is shared (a `for … in`
// walking its copy of a list) makes a view: a storage of its own that sees
// the remaining elements in the block of its base, which holds them and
// which it counts as one more holder. A view never changes or frees those
// elements; a change to a list on a view first takes a storage that owns its
// elements, as a change to a shared storage does. The block of a base does
// not move while a view holds it, since a shared storage is never moved.
struct tlistbuf {
    int32_t refs;
    int32_t head;
    int32_t size;
    int32_t capacity;
    int32_t depth;
    tvar* items;
    tlistbuf* base = nullptr; // a view: the storage that holds its elements
};

// A value held by a function for its own use: released when it goes out of scope.
struct tlocalvar : tvar {
    tlocalvar() = default;
    tlocalvar(const tlocalvar&) = delete;
    tlocalvar& operator=(const tlocalvar&) = delete;
    ~tlocalvar();
};

// Values. The inline forms take the scalar paths at once and call out only
// for strings and lists.
void release_owned(tvar& v); // releases a string's or list's storage
inline void finalize_var(tvar& v) {
    if (v.kind >= vk_string) release_owned(v);
    v.kind = vk_none;
    v.area = 0;
    v.small = 0;
    v.real = 0.0;
}
inline tlocalvar::~tlocalvar() { finalize_var(*this); }
void copy_var_without_finalizing(tvar& target, const tvar& source);
void copy_owned(tvar& target, const tvar& source);
inline void copy_var(tvar& target, const tvar& source) {
    if (target.kind < vk_string && source.kind < vk_string) {
        target = source;
        return;
    }
    copy_owned(target, source);
}
// Moves source into target (target finalized first); source becomes none.
void move_var(tvar& target, tvar& source);
inline void set_var_int(tvar& v, int32_t n) {
    if (v.kind >= vk_string) release_owned(v);
    v.kind = vk_int;
    v.area = 0;
    v.small = n;
}
void set_var_bool(tvar& v, bool b);
void set_var_real(tvar& v, double d);
void set_var_string(tvar& v, tdatstr* s);
void set_var_text(tvar& v, const std::string& text);
void set_var_empty_list(tvar& v);
void set_var_ref(tvar& v, int8_t area, int32_t number);

int32_t var_to_int_other(const tvar& v);
inline int32_t var_to_int(const tvar& v) { return v.kind == vk_int ? v.small : var_to_int_other(v); }
bool var_to_bool(const tvar& v);
double var_to_real(const tvar& v);
tdatstr* var_to_datstr(const tvar& v);
std::string var_to_string(const tvar& v);
// The area part of a reference's text: KV, GLOBAL, EXPORT, MODULE or VAR[level].
std::string ref_area_prefix(int8_t area);

int32_t compare_vars(const tvar& left, const tvar& right);
bool kinds_comparable(uint8_t a, uint8_t b);
bool equal_vars(const tvar& a, const tvar& b);
bool var_in_list(const tvar& element, const tvar& set);

// Strings. The bytes of a string value v are string_bytes(v)[0 .. v.small).
inline const char* string_bytes(const tvar& v) { return v.kind == vk_string && v.str ? v.str->bytes : nullptr; }
// Appends n bytes to the string value (made a string first when it is none);
// in place when its counted string has room and no other value sees more of
// it; otherwise into a new one with room to grow by doubling.
void string_append(tvar& v, const char* bytes, int32_t n);

// Lists. Element i (0-based) of a list v is list_items(v)[i], i < v.small.
inline const tvar* list_items(const tvar& v) {
    return v.kind == vk_list && v.list ? v.list->items + v.list->head : nullptr;
}
void var_make_list(tvar& v);
void var_wrap_in_list(tvar& v);
void list_push_int(tvar& list, int32_t n);
void list_append_int(tvar& list, int32_t n);
void list_append_var(tvar& list, const tvar& value);
// Inserts value as the new first element (value moved: it becomes none).
void list_push_front_moved(tvar& list, tvar& value);
// Appends value as the new last element (value moved: it becomes none).
void list_push_back_moved(tvar& list, tvar& value);
// Whether a list of count elements that holds its storage alone may grow it
// for one more (the grown storage keeps room to double).
bool list_growth_fits(int32_t count);
// Removes and releases the first element of a non-empty list.
void list_pop_front(tvar& list);
void list_join_front(tvar& target, tvar& other);
void list_join_back(tvar& target, tvar& other);
void list_union(tvar& left, tvar& right);
void list_intersection(tvar& left, tvar& right);
void list_difference(tvar& left, tvar& right);

// Counted strings.
tdatstr* new_datstr();
tdatstr* datstr_from_string(const std::string& text);
std::string datstr_to_string(const tdatstr* s);
tdatstr* datstr_from_int(int32_t n);
tdatstr* datstr_from_real(double d);
tdatstr* datstr_copy(const tdatstr* s);
tdatstr* datstr_concat(tdatstr* first, tdatstr* second);
bool datstr_equal(const tdatstr* a, const tdatstr* b);
void datstr_free(tdatstr*& slot);

// The real's text form: general format, 15 significant digits, "." as the
// separator, ".0" appended when the text holds no "." (2.0, 0.5, 1E20.0).
std::string real_text_form(double d);

// The most bytes one list's elements or one string may take: a value that
// would need more is refused with "Out of memory", as one the allocator
// cannot give. 0 (the default) leaves only the element and byte counts'
// limit. Runs that must stay small (the fuzz targets) set one: a script that
// doubles a list at every step would take all memory within a few dozen.
void set_value_block_limit(int64_t bytes);

// Run-time faults. Every fault is counted; with a sink installed its text
// "Runtime error at <pos>: <message>!" is formed and handed to the sink, with
// none installed no text is formed. A fault never stops the thread by
// itself.
using RuntimeFaultSink = void (*)(const std::string& text);
void SetRuntimeFaultSink(RuntimeFaultSink sink);
void runtime_error_text(const tthread* thread, std::string_view message);
// The same for a message of a text, a number and a text, formed in place.
void runtime_error_text(const tthread* thread, std::string_view head, int64_t number, std::string_view tail);
// A fault whose text the caller keeps: formed whether or not a sink is
// installed, and handed to the sink as well. The text lives in a buffer of
// the calling thread's own, valid until its next fault.
const std::string& runtime_fault_text(const tthread* thread, std::string_view message);
// The faults the calling thread has met since it started.
int64_t runtime_fault_count();

} // namespace korv
