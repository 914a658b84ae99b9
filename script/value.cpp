// Script values, list nodes and counted strings: creation, deep copy,
// release, conversions, text forms, ordering, equality and set operations.
#include "script/value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "script/thread.h"

namespace korv {

namespace {

RuntimeFaultSink fault_sink = nullptr;

// Copying, comparing and printing walk nested lists recursively; a script can
// nest lists without bound, so the walks give up with an error beyond this
// depth instead of running out of stack. Releasing needs no limit: it is
// iterative.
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

void free_nodes(tvarnode* node) {
    std::vector<tvarnode*> pending; // chains of nested lists still to release
    for (;;) {
        if (!node) {
            if (pending.empty()) return;
            node = pending.back();
            pending.pop_back();
            continue;
        }
        tvarnode* next = node->next;
        if (node->value.kind == vk_list) {
            if (node->value.first) pending.push_back(node->value.first);
        } else if (node->value.kind == vk_string) {
            datstr_free(node->value.str);
        }
        delete node;
        node = next;
    }
}

tvarnode* copy_nodes(const tvarnode* node) {
    tdepthguard guard;
    tvarnode* head = nullptr;
    tvarnode** tail = &head;
    try {
        for (; node; node = node->next) {
            tvarnode* n = new tvarnode;
            *tail = n;
            tail = &n->next;
            copy_var_without_finalizing(n->value, node->value);
        }
    } catch (...) {
        free_nodes(head);
        throw;
    }
    return head;
}

tdatstr* datstr_from_bytes(const char* p, size_t n) {
    tdatstr* s = new tdatstr;
    if (n > 0) {
        s->len = static_cast<int32_t>(n);
        s->bytes = new char[n];
        std::memcpy(s->bytes, p, n);
    }
    return s;
}

void append_text(std::string& out, const tvar& v) {
    switch (v.kind) {
    case vk_none: break;
    case vk_int: out += std::to_string(v.small); break;
    case vk_real: out += FloatToStrDot(v.real); break;
    case vk_ref:
        switch (v.area) {
        case area_kv: out += "KV"; break;
        case area_global: out += "GLOBAL"; break;
        case area_export: out += "EXPORT"; break;
        case area_module: out += "MODULE"; break;
        default: out += "VAR[" + std::to_string(v.area) + "]"; break;
        }
        out += ": " + std::to_string(v.small);
        break;
    case vk_string:
        if (v.str && v.str->len > 0) out.append(v.str->bytes, static_cast<size_t>(v.str->len));
        break;
    case vk_list: {
        tdepthguard guard;
        out += '[';
        bool first = true;
        for (const tvarnode* n = v.first; n; n = n->next) {
            if (!first) out += ',';
            first = false;
            append_text(out, n->value);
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
        free_nodes(v.first);
    }
    v.kind = vk_none;
    v.first = nullptr;
}

void copy_var_without_finalizing(tvar& target, const tvar& source) {
    // The payload first: when a copy fails the target is left as it was.
    switch (source.kind) {
    case vk_real: target.real = source.real; break;
    case vk_string: target.str = datstr_copy(source.str); break;
    case vk_list: target.first = copy_nodes(source.first); break;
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
}

void set_var_text(tvar& v, const std::string& text) { set_var_string(v, datstr_from_string(text)); }

void set_var_empty_list(tvar& v) {
    finalize_var(v);
    v.kind = vk_list;
    v.small = 0;
    v.first = nullptr;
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
    case vk_string: return v.str ? v.str->len : 0;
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
    if (v.kind == vk_string) return datstr_copy(v.str);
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
        int32_t la = left.str ? left.str->len : 0, lb = right.str ? right.str->len : 0;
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
        const tvarnode* a = left.first;
        const tvarnode* b = right.first;
        for (; a && b; a = a->next, b = b->next) {
            int32_t c = compare_elements(a->value, b->value);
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
    case vk_string: return datstr_equal(a.str, b.str);
    case vk_list: {
        if (a.small != b.small) return false;
        tdepthguard guard;
        const tvarnode* x = a.first;
        const tvarnode* y = b.first;
        for (; x && y; x = x->next, y = y->next)
            if (!equal_vars(x->value, y->value)) return false;
        return x == nullptr && y == nullptr;
    }
    default: return false;
    }
}

bool var_in_list(const tvar& element, const tvar& set) {
    if (set.kind != vk_list) return equal_vars(element, set);
    for (const tvarnode* n = set.first; n; n = n->next)
        if (equal_vars(element, n->value)) return true;
    return false;
}

tvarnode* var_wrap_in_list(tvar& v) {
    tvarnode* node = new tvarnode;
    node->value = v;
    v.kind = vk_list;
    v.area = 0;
    v.small = 1;
    v.first = node;
    return node;
}

tvarnode* var_make_list(tvar& v) {
    if (v.kind == vk_list) return v.first;
    if (v.kind == vk_none) {
        set_var_empty_list(v);
        return nullptr;
    }
    return var_wrap_in_list(v);
}

tvarnode* list_push_int(tvar& list, int32_t n) {
    var_make_list(list);
    tvarnode* node = new tvarnode;
    node->value.kind = vk_int;
    node->value.small = n;
    node->next = list.first;
    list.first = node;
    list.small++;
    return node;
}

namespace {
tvarnode* append_node(tvar& list, tvarnode*& cursor) {
    var_make_list(list);
    tvarnode* node = new tvarnode;
    if (!list.first) {
        list.first = node;
    } else {
        tvarnode* p = cursor ? cursor : list.first;
        while (p->next) p = p->next;
        p->next = node;
    }
    cursor = node;
    list.small++;
    return node;
}
} // namespace

tvarnode* list_append_int(tvar& list, tvarnode*& cursor, int32_t n) {
    tvarnode* node = append_node(list, cursor);
    node->value.kind = vk_int;
    node->value.small = n;
    return node;
}

void list_append_var(tvar& list, tvarnode*& cursor, const tvar& value) {
    tvar copy;
    copy_var_without_finalizing(copy, value); // value may be an element of list
    tvarnode* node = append_node(list, cursor);
    node->value = copy;
}

void list_join_back(tvar& target, tvar& other) {
    var_make_list(target);
    var_make_list(other);
    if (&target == &other) return;
    if (other.first) {
        if (!target.first) {
            target.first = other.first;
        } else {
            tvarnode* p = target.first;
            while (p->next) p = p->next;
            p->next = other.first;
        }
        target.small = static_cast<int32_t>(static_cast<uint32_t>(target.small) + static_cast<uint32_t>(other.small));
    }
    other.first = nullptr;
    other.small = 0;
}

void list_join_front(tvar& target, tvar& other) {
    var_make_list(target);
    var_make_list(other);
    if (&target == &other) return;
    if (other.first) {
        tvarnode* p = other.first;
        while (p->next) p = p->next;
        p->next = target.first;
        target.first = other.first;
        target.small = static_cast<int32_t>(static_cast<uint32_t>(target.small) + static_cast<uint32_t>(other.small));
    }
    other.first = nullptr;
    other.small = 0;
}

namespace {
enum class setop { union_, isect, diff };

void set_operation(tvar& left, tvar& right, setop op) {
    var_make_list(left);
    tvar result;
    set_var_empty_list(result);
    tvarnode* cursor = nullptr;
    try {
        for (const tvarnode* n = left.first; n; n = n->next) {
            bool take = true;
            if (op == setop::isect) take = var_in_list(n->value, right);
            if (op == setop::diff) take = !var_in_list(n->value, right);
            if (take && !var_in_list(n->value, result)) list_append_var(result, cursor, n->value);
        }
        if (op == setop::union_) {
            var_make_list(right);
            for (const tvarnode* n = right.first; n; n = n->next)
                if (!var_in_list(n->value, result)) list_append_var(result, cursor, n->value);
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

tdatstr* datstr_from_real(double d) { return datstr_from_string(FloatToStrDot(d)); }

tdatstr* datstr_copy(const tdatstr* s) {
    if (!s) return new_datstr();
    return datstr_from_bytes(s->bytes, static_cast<size_t>(s->len > 0 ? s->len : 0));
}

tdatstr* datstr_concat(tdatstr* first, tdatstr* second) {
    if (second && second->len > 0) {
        size_t n = static_cast<size_t>(first->len) + static_cast<size_t>(second->len);
        if (n > 0x7fffffffu) throw Error("Out of memory");
        char* bytes = new char[n];
        if (first->len > 0) std::memcpy(bytes, first->bytes, static_cast<size_t>(first->len));
        std::memcpy(bytes + first->len, second->bytes, static_cast<size_t>(second->len));
        delete[] first->bytes;
        first->bytes = bytes;
        first->len = static_cast<int32_t>(n);
    }
    datstr_free(second);
    return first;
}

bool datstr_equal(const tdatstr* a, const tdatstr* b) {
    int32_t la = a ? a->len : 0, lb = b ? b->len : 0;
    if (la != lb) return false;
    return la == 0 || std::memcmp(a->bytes, b->bytes, static_cast<size_t>(la)) == 0;
}

void datstr_free(tdatstr*& slot) {
    if (!slot) return;
    delete[] slot->bytes;
    delete slot;
    slot = nullptr;
}

std::string FloatToStrDot(double d) {
    std::string text;
    if (std::isnan(d)) {
        text = "NAN";
    } else if (std::isinf(d)) {
        text = d < 0 ? "-INF" : "INF";
    } else if (d == 0.0) {
        text = "0";
    } else {
        // 15 significant digits; fixed notation while the integer part has at
        // most 15 digits and the value is at least 0.00001, else scientific.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", d);
        std::string s(buf);
        size_t e = s.find('e');
        int exponent = std::atoi(s.c_str() + e + 1);
        std::string mantissa = s.substr(0, e);
        bool negative = mantissa[0] == '-';
        if (negative) mantissa.erase(0, 1);
        std::string digits;
        for (char c : mantissa)
            if (c != '.') digits += c;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        if (exponent < 15 && exponent >= -5) {
            if (exponent >= 0) {
                std::string ip = digits.substr(0, std::min<size_t>(digits.size(), static_cast<size_t>(exponent) + 1));
                while (ip.size() < static_cast<size_t>(exponent) + 1) ip += '0';
                std::string fp = digits.size() > ip.size() ? digits.substr(ip.size()) : std::string();
                text = ip + (fp.empty() ? "" : "." + fp);
            } else {
                text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
            }
        } else {
            text = digits.substr(0, 1);
            if (digits.size() > 1) text += "." + digits.substr(1);
            text += "E" + std::to_string(exponent);
        }
        if (negative) text = "-" + text;
    }
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

void SetRuntimeFaultSink(RuntimeFaultSink sink) { fault_sink = sink; }

std::string runtime_error_text(const tthread* thread, const std::string& message) {
    std::string text = "Runtime error at " + std::to_string(thread ? thread->code_position : 0) + ": " + message + "!";
    if (fault_sink) fault_sink(text);
    return text;
}

} // namespace korv
