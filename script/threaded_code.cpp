// The decoded word code and its direct-threaded interpreter.
#include "script/threaded_code.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "script/bytecode.h"
#include "script/interpreter.h"
#include "script/thread.h"

// Computed goto where the compiler has it; a switch otherwise (or when the
// build defines KORV_COMPUTED_GOTO as 0).
#ifndef KORV_COMPUTED_GOTO
#if defined(__GNUC__) || defined(__clang__)
#define KORV_COMPUTED_GOTO 1
#else
#define KORV_COMPUTED_GOTO 0
#endif
#endif

namespace korv {

namespace {

// The handlers. A name with _i takes an immediate operand (the LD_INT of its
// sequence); local_ starts with a local variable loaded and pushed; _br ends
// with the conditional jump that tests the result.
#define KORV_HANDLERS(X)                                                                                          \
    X(generic) X(go) X(iffalse) X(iftrue) X(ld_int) X(push) X(push_int) X(ld_local) X(push_local) X(plus)          \
    X(minus) X(mul) X(div) X(mod) X(cmp) X(cmp_br) X(acc_plus_i) X(acc_minus_i) X(acc_mul_i) X(acc_div_i)         \
    X(acc_mod_i) X(acc_cmp_i) X(acc_cmp_i_br) X(local_plus_i) X(local_minus_i) X(local_mul_i) X(local_div_i)      \
    X(local_mod_i) X(local_cmp_i) X(local_cmp_i_br) X(addr_local_push) X(st_to_addr) X(inc_local) X(ppush) X(call) X(ret)     \
    X(inc_local_go) X(addr_push_local) X(append_local) X(for_to_br) X(for_downto_br) X(for_in_br)     \
    X(ppush_call) X(ld_local_ret) X(plus_st) X(ld_int_ppush) X(add_local) X(sub_local) X(add_local_go)     \
    X(sub_local_go) X(end_of_code) X(move_local) X(move_local_go) X(set_local_i) X(set_local_i_go)          \
    X(local_imm2) X(local_imm_call) X(push_local_imm_call) X(plus_st_ret) X(append_local_go) X(accum_local) X(accum_local_go)          \
    X(ld_int_ppush_cmp_br) X(move_local_go_ret) X(addr_local_imm_call) X(add_st) X(add_st_go)         \
    X(append_imm) X(append_imm_go)

enum thandler : uint8_t {
#define KORV_ENUM(name) h_##name,
    KORV_HANDLERS(KORV_ENUM)
#undef KORV_ENUM
        h_count
};

struct alignas(128) tslot {
    const void* handler = nullptr; // the label of the handler (computed goto)
    tslot* next_slot = nullptr;    // the slot at next
    tslot* target_slot = nullptr;  // the slot at target
    int32_t a = 0, b = 0, c = 0;   // operands: level, number, immediate
    int32_t next = 0;              // word position after the slot's instructions
    int32_t ord = -1;              // instructions before this one; -1: not an instruction
    int32_t target = 0;            // jumps: the target position
    int32_t delta = 0;             // jumps: the count correction when taken
    int32_t leaf = -1;             // calls: the callee's tleafcall, -1 for none
    const struct tleafcall* leaf_call = nullptr; // the same, once decoding is done
    uint64_t magic = 0;            // division by an immediate: see divisor_magic
    uint64_t magic2 = 0;           // the same for the second immediate (c2)
    int32_t c2 = 0;                // a second immediate operand
    int32_t x = 0, u = 0;          // a call's display and parameter counts after an operation
    int32_t local2 = 0;            // a second local of the current frame
    uint8_t shift = 0, shift2 = 0;
    uint8_t op1 = 0, op2 = 0;      // operations with immediates in general slots (timm)
    int32_t addend = 0;            // op1 plus or minus: what it adds (wrapping)
    uint8_t kind = h_generic;
    uint8_t width = 1; // instructions the slot covers
    uint8_t mask = 0;  // comparisons: bit c + 1 set when the relation holds for c = -1, 0, 1
    uint8_t jmask = 0; // comparisons with a jump: bit c + 1 set when the jump is taken
};

// A call of a function of one parameter that opens with a new local k and
// a test of one of its two locals against an immediate, whose first branch
// copies one local into another and returns one of them (as "if n < 2 then
// result := n"): when the test leads there, the call gives its result
// without a frame.
struct tleafcall {
    tslot* else_slot = nullptr; // the test's jump target
    int32_t k = 0;
    int32_t count = 0;          // the instructions of the first branch's path in the callee
    int32_t end = 0;            // the call slot's ord and width and count together
    int32_t delta = 0;          // the count correction of the call's and the test's jumps
    uint8_t test_k = 0, result_k = 0; // whether the test and the result take k rather than the argument
    // The test's jump as an interval: taken when x - lo, wrapping, is at
    // most span, or with outside set when it is more; and the test's result
    // when the jump is taken.
    uint32_t lo = 0, span = 0;
    uint8_t outside = 0;
    int32_t jump_result = 0;
};

struct tdecoded {
    bool ready = false;
    uint32_t generation = 0;  // counts decodings and discards
    int32_t count = 0;        // code words
    int32_t instructions = 0; // instructions in the code
    std::vector<tslot> slots; // one per word position
    std::vector<tleafcall> leaf_calls;
};

tdecoded decoded;

int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The relation masks of the six comparison opcodes; 0 for other opcodes.
uint8_t relation_mask(int32_t op) {
    switch (op) {
    case op_EQUAL: return 2;
    case op_LESS: return 1;
    case op_LESSEQUAL: return 3;
    case op_GREATER: return 4;
    case op_GREATEREQUAL: return 6;
    case op_NONEQUAL: return 5;
    default: return 0;
    }
}

// A scalar value copied field by field: the stores that wrote the fields
// forward to these loads, where one wide load of the whole value would wait.
inline void copy_fields(tvar& d, const tvar& s) {
    d.kind = s.kind;
    d.area = s.area;
    d.small = s.small;
    int64_t payload;
    std::memcpy(&payload, &s.frame, sizeof payload);
    std::memcpy(&d.frame, &payload, sizeof payload);
}

// An integer value written with one store of its kind, area and number, so
// that the loads of those fields that follow are forwarded from it.
static_assert(offsetof(tvar, kind) == 0 && offsetof(tvar, area) == 1 && offsetof(tvar, small) == 4);
inline void put_int(tvar& d, int32_t v) {
    uint64_t head = vk_int | static_cast<uint64_t>(static_cast<uint32_t>(v)) << 32;
    std::memcpy(static_cast<void*>(&d), &head, sizeof head);
}

// A value of kind none with number 0, as finalize_var leaves it (the
// payload of none is never read).
inline void put_none(tvar& d) {
    uint64_t head = 0;
    std::memcpy(static_cast<void*>(&d), &head, sizeof head);
}

// Division by an immediate k outside -1..1 as a multiplication: the
// quotient of |x| by |k| is (|x| * magic) >> (32 + shift) for every 32-bit
// |x|, with magic = ceil(2^(32 + shift) / |k|) and 2^shift >= |k|.
void divisor_magic(int32_t k, uint64_t& magic, uint8_t& shift) {
    uint64_t d = k < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(k)) : static_cast<uint64_t>(k);
    uint8_t l = 0;
    while ((uint64_t{1} << l) < d) ++l;
    unsigned __int128 top = static_cast<unsigned __int128>(1) << (32 + l);
    magic = static_cast<uint64_t>((top + d - 1) / d);
    shift = l;
}

// x / k truncated towards zero, as the division instruction gives it.
inline int32_t divide_by(int32_t x, int32_t k, uint64_t magic, uint8_t shift) {
    uint32_t ux = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    uint32_t q = static_cast<uint32_t>((static_cast<unsigned __int128>(ux) * magic) >> (32 + shift));
    return (x < 0) != (k < 0) ? static_cast<int32_t>(0u - q) : static_cast<int32_t>(q);
}

// x mod k with the sign of x, as the modulo instruction gives it.
inline int32_t remainder_by(int32_t x, int32_t k, uint64_t magic, uint8_t shift) {
    return wrap_sub(x, wrap_mul(divide_by(x, k, magic, shift), k));
}

// The operations with an immediate that the general slots apply.
enum timm : uint8_t { im_plus, im_minus, im_mul, im_div, im_mod, im_none };

inline int32_t apply_imm(uint8_t op, int32_t x, int32_t k, uint64_t magic, uint8_t shift) {
    switch (op) {
    case im_plus: return wrap_add(x, k);
    case im_minus: return wrap_sub(x, k);
    case im_mul: return wrap_mul(x, k);
    case im_div: return divide_by(x, k, magic, shift);
    default: return remainder_by(x, k, magic, shift);
    }
}

// apply_imm of the slot's first operation, a sum without a switch for plus
// and minus.
inline int32_t apply_first(const tslot& s, int32_t x) {
    return s.op1 <= im_minus ? wrap_add(x, s.addend) : apply_imm(s.op1, x, s.c, s.magic, s.shift);
}

inline int32_t holds(uint8_t mask, int32_t x, int32_t y) {
    int32_t c = (x > y) - (x < y);
    return (mask >> (c + 1)) & 1;
}

// No frame: the current frame's base when the integer stack holds one entry.
constexpr int64_t kNoFrame = INT64_MIN / 2;

// The interpreter. With table set it only hands out its handler labels.
//
// The accumulator, the three stack counts and the current frame's base live
// in locals; SAVE writes them to the thread before anything outside the
// handlers may see or change the thread (the stepper, a copy of a string or
// list, which may throw), LOAD reads them back.
int64_t run_slots(tthread* thread, int64_t max_steps, const void* const** table) {
#if KORV_COMPUTED_GOTO
    static const void* const labels[h_count] = {
#define KORV_LABEL(name) &&L_##name,
        KORV_HANDLERS(KORV_LABEL)
#undef KORV_LABEL
    };
    if (table) {
        *table = labels;
        return 0;
    }
#define DISPATCH() goto* ip->handler
#define HANDLER(name) L_##name:
#else
    if (table) {
        *table = nullptr;
        return 0;
    }
#define DISPATCH() goto dispatch
#define HANDLER(name) case h_##name:
#endif
#define NEXT_SLOT()           \
    do {                      \
        ip = ip->next_slot;   \
        DISPATCH();           \
    } while (0)
#define TAKE_JUMP()                             \
    do {                                        \
        off += ip->delta;                       \
        ip = ip->target_slot;                   \
        if (off + ip->ord >= limit) goto leave; \
        DISPATCH();                             \
    } while (0)
#define SAVE()                 \
    do {                       \
        t.value_count = vc;    \
        t.param_count = pc;    \
        t.int_count = ic;      \
    } while (0)
#define FRAME() base0 = ic == 0 ? 0 : (ic >= 2 ? static_cast<int64_t>(is[ic - 2]) : kNoFrame)
#define LOAD()                 \
    do {                       \
        vc = t.value_count;    \
        pc = t.param_count;    \
        ic = t.int_count;      \
        FRAME();               \
    } while (0)
// Releases what an owned accumulator holds (its fields are set next).
#define RELEASE_ACC()                       \
    do {                                    \
        if (acc.kind >= vk_string) release_owned(acc); \
    } while (0)
// The same where the accumulator is often a list whose storage others hold
// too (a loop's step after a store of a list): it only counts one holder
// fewer, as release_owned would, without the call.
#define RELEASE_ACC_SHARED()                                             \
    do {                                                                 \
        if (acc.kind >= vk_string) {                                     \
            if (acc.kind == vk_list && acc.list && acc.list->refs > 1) { \
                --acc.list->refs;                                        \
                acc.kind = vk_none;                                      \
                acc.list = nullptr;                                      \
            } else {                                                     \
                release_owned(acc);                                      \
            }                                                            \
        }                                                                \
    } while (0)
// The slot of local n of the current frame, or the stepper's fault.
#define LOCAL0(s, n)                                                          \
    int64_t s##_index = base0 + (n) - 1;                                      \
    if (static_cast<uint64_t>(s##_index) >= static_cast<uint64_t>(pc)) goto do_generic; \
    tvar& s = ps[s##_index]

    tthread& t = *thread;
    tslot* const code = decoded.slots.data();
    const int32_t count = decoded.count;
    const int64_t limit = max_steps - decoded.instructions - 1;
    // The value and integer stacks are addressed from the thread at every
    // use, so that they take no registers of their own.
#define vs (t.value_stack)
    tvar* const ps = t.param_stack;
#define is (t.int_stack)
    const uint32_t generation = decoded.generation;
    tslot* ip = code + t.code_position;
    // Instructions executed before the slot at ip: off + ip->ord.
    int64_t off = -static_cast<int64_t>(ip->ord);
    int32_t vc, pc, ic;
    int64_t base0;
    tvar& acc = t.accumulator;
    LOAD();
    current_thread = &t;
    DISPATCH();

#if KORV_COMPUTED_GOTO
    {
#else
dispatch:
    switch (ip->kind) {
    default:
#endif
    HANDLER(generic) {
    do_generic:
        // The first instruction of the slot, by the word-code stepper.
        SAVE();
        t.code_position = static_cast<int32_t>(ip - code);
        int64_t executed = off + ip->ord + 1;
        execute_instruction(t);
        LOAD();
        // A built-in that replaced the program leaves these slots behind.
        if (!t.active || t.wait_kind != 0 || decoded.generation != generation) return executed;
        int32_t p = t.code_position;
        if (p < 0 || p >= count || code[p].ord < 0) return executed;
        ip = code + p;
        off = executed - ip->ord;
        if (executed >= limit) goto leave;
        current_thread = &t;
        DISPATCH();
    }
    HANDLER(go) { TAKE_JUMP(); }
    HANDLER(end_of_code) {
        // Run off the end of the code: the stepper reports it.
        goto leave;
    }
    HANDLER(iffalse) {
        int32_t v;
        if (acc.kind == vk_int) {
            v = acc.small;
        } else {
            v = var_to_int(acc);
        }
        if (v == 0) TAKE_JUMP();
        NEXT_SLOT();
    }
    HANDLER(iftrue) {
        int32_t v;
        if (acc.kind == vk_int) {
            v = acc.small;
        } else {
            v = var_to_int(acc);
        }
        if (v != 0) TAKE_JUMP();
        NEXT_SLOT();
    }
    HANDLER(ld_int) {
        RELEASE_ACC();
        put_int(acc, ip->a);
        NEXT_SLOT();
    }
    HANDLER(push) {
        if (vc >= kThreadStackSize) goto do_generic;
        copy_fields(vs[vc++], acc);
        acc.kind = vk_none;
        NEXT_SLOT();
    }
    HANDLER(push_int) {
        if (vc >= kThreadStackSize) goto do_generic;
        RELEASE_ACC();
        acc.kind = vk_none;
        tvar& d = vs[vc++];
        put_int(d, ip->a);
        NEXT_SLOT();
    }
    HANDLER(ld_local) {
        LOCAL0(s, ip->b);
        if (acc.kind < vk_string && s.kind < vk_string) {
            copy_fields(acc, s);
        } else {
            SAVE();
            t.code_position = ip->next; // where the stepper reports a failed copy
            copy_var(acc, s);
        }
        NEXT_SLOT();
    }
    HANDLER(push_local) {
        if (vc >= kThreadStackSize) goto do_generic;
        LOCAL0(s, ip->b);
        tvar& d = vs[vc];
        if (s.kind < vk_string) {
            copy_fields(d, s);
        } else {
            SAVE();
            t.code_position = ip->next - 1; // after the LD_VAR
            copy_var_without_finalizing(d, s);
        }
        ++vc;
        RELEASE_ACC();
        acc.kind = vk_none;
        NEXT_SLOT();
    }
// The value-stack top and the accumulator, both integers, combined into the
// accumulator; the stepper otherwise.
#define INT_PAIR(name, test, expr)                                         \
    HANDLER(name) {                                                        \
        if (vc <= 0 || acc.kind != vk_int) goto do_generic;                \
        tvar& l = vs[vc - 1];                                              \
        if (l.kind != vk_int) goto do_generic;                             \
        int32_t x = l.small, y = acc.small;                                \
        if (!(test)) goto do_generic;                                      \
        --vc;                                                              \
        l.kind = vk_none;                                                  \
        acc.area = 0;                                                      \
        acc.small = (expr);                                                \
        NEXT_SLOT();                                                       \
    }
    INT_PAIR(plus, true, wrap_add(x, y))
    INT_PAIR(minus, true, wrap_sub(x, y))
    INT_PAIR(mul, true, wrap_mul(x, y))
    INT_PAIR(div, y != 0 && y != -1, x / y)
    INT_PAIR(mod, y != 0 && y != -1, x % y)
    INT_PAIR(cmp, true, holds(ip->mask, x, y))
#undef INT_PAIR
    HANDLER(cmp_br) {
        if (vc <= 0 || acc.kind != vk_int) goto do_generic;
        tvar& l = vs[vc - 1];
        if (l.kind != vk_int) goto do_generic;
        int32_t x = l.small, y = acc.small;
        --vc;
        l.kind = vk_none;
        acc.area = 0;
        acc.small = holds(ip->mask, x, y);
        if (holds(ip->jmask, x, y)) TAKE_JUMP();
        NEXT_SLOT();
    }
// PUSH, LD_INT k, operation: the accumulator with the immediate.
#define ACC_IMM(name, expr)                                                 \
    HANDLER(name) {                                                         \
        if (acc.kind != vk_int || vc >= kThreadStackSize) goto do_generic;  \
        int32_t x = acc.small, k = ip->c;                                   \
        acc.small = (expr);                                                 \
        acc.area = 0;                                                       \
        NEXT_SLOT();                                                        \
    }
    ACC_IMM(acc_plus_i, wrap_add(x, k))
    ACC_IMM(acc_minus_i, wrap_sub(x, k))
    ACC_IMM(acc_mul_i, wrap_mul(x, k))
    ACC_IMM(acc_div_i, divide_by(x, k, ip->magic, ip->shift))
    ACC_IMM(acc_mod_i, remainder_by(x, k, ip->magic, ip->shift))
    ACC_IMM(acc_cmp_i, holds(ip->mask, x, k))
#undef ACC_IMM
    HANDLER(acc_cmp_i_br) {
        if (acc.kind != vk_int || vc >= kThreadStackSize) goto do_generic;
        int32_t x = acc.small, k = ip->c;
        acc.small = holds(ip->mask, x, k);
        acc.area = 0;
        if (holds(ip->jmask, x, k)) TAKE_JUMP();
        NEXT_SLOT();
    }
// LD_VAR, PUSH, LD_INT k, operation: a local with the immediate.
#define LOCAL_IMM(name, expr)                                                 \
    HANDLER(name) {                                                           \
        if (vc >= kThreadStackSize) goto do_generic;                          \
        LOCAL0(s, ip->b);                                                     \
        if (s.kind != vk_int) goto do_generic;                                \
        int32_t x = s.small, k = ip->c;                                       \
        RELEASE_ACC();                                                        \
        put_int(acc, (expr));                                                   \
        NEXT_SLOT();                                                          \
    }
    LOCAL_IMM(local_plus_i, wrap_add(x, k))
    LOCAL_IMM(local_minus_i, wrap_sub(x, k))
    LOCAL_IMM(local_mul_i, wrap_mul(x, k))
    LOCAL_IMM(local_div_i, divide_by(x, k, ip->magic, ip->shift))
    LOCAL_IMM(local_mod_i, remainder_by(x, k, ip->magic, ip->shift))
    LOCAL_IMM(local_cmp_i, holds(ip->mask, x, k))
#undef LOCAL_IMM
    HANDLER(local_cmp_i_br) {
        if (vc >= kThreadStackSize) goto do_generic;
        LOCAL0(s, ip->b);
        if (s.kind != vk_int) goto do_generic;
        int32_t x = s.small, k = ip->c;
        RELEASE_ACC();
        put_int(acc, holds(ip->mask, x, k));
        if (holds(ip->jmask, x, k)) TAKE_JUMP();
        NEXT_SLOT();
    }
    HANDLER(ld_int_ppush_cmp_br) {
        // LD_INT k, PPUSH: a new local, as at the start of a function; then
        // as local_cmp_i_br, with the new local among the frame's.
        if (pc >= kThreadStackSize || vc >= kThreadStackSize) goto do_generic;
        int64_t index = base0 + ip->b - 1;
        if (static_cast<uint64_t>(index) > static_cast<uint64_t>(pc)) goto do_generic;
        if (index != pc && ps[index].kind != vk_int) goto do_generic;
        RELEASE_ACC();
        put_int(ps[pc++], ip->a);
        int32_t x = ps[index].small, k = ip->c;
        put_int(acc, holds(ip->mask, x, k));
        if (holds(ip->jmask, x, k)) TAKE_JUMP();
        NEXT_SLOT();
    }
    HANDLER(addr_local_push) {
        if (vc >= kThreadStackSize || base0 == kNoFrame) goto do_generic;
        RELEASE_ACC();
        acc.kind = vk_none;
        tvar& d = vs[vc++];
        d.kind = vk_ref;
        d.area = 0;
        d.small = ip->b;
        d.frame = base0 + 1;
        NEXT_SLOT();
    }
    HANDLER(st_to_addr) {
        // A local of a known frame, as the stepper's own fast store.
        if (vc <= 0) goto do_generic;
        tvar& top = vs[vc - 1];
        if (top.kind != vk_ref || top.area < 0 || top.frame <= 0) goto do_generic;
        int64_t index = top.frame - 1 + top.small - 1;
        if (index < 0 || index >= pc) goto do_generic;
        --vc;
        top.kind = vk_none;
        tvar& d = ps[index];
        if (d.kind < vk_string && acc.kind < vk_string) {
            copy_fields(d, acc);
        } else {
            SAVE();
            t.code_position = ip->next;
            copy_var(d, t.accumulator);
        }
        NEXT_SLOT();
    }
    HANDLER(inc_local) {
        // LD_ADDR_VAR, PUSH, LD_VAR of the same local, PUSH, LD_INT k, PLUS or
        // MINUS (k negated), ST_TO_ADDR.
        if (vc >= kThreadStackSize - 1 || base0 < 0) goto do_generic;
        LOCAL0(s, ip->b);
        if (s.kind != vk_int) goto do_generic;
        int32_t v = wrap_add(s.small, ip->c);
        s.area = 0;
        s.small = v;
        RELEASE_ACC();
        put_int(acc, v);
        NEXT_SLOT();
    }
    HANDLER(inc_local_go) {
        // A local increment and the jump after it.
        if (vc >= kThreadStackSize - 1 || base0 < 0) goto do_generic;
        LOCAL0(s, ip->b);
        if (s.kind != vk_int) goto do_generic;
        int32_t v = wrap_add(s.small, ip->c);
        s.area = 0;
        s.small = v;
        RELEASE_ACC();
        put_int(acc, v);
        TAKE_JUMP();
    }
// LD_ADDR_VAR a, PUSH, LD_VAR a, PUSH, LD_VAR b, PLUS or MINUS, ST_TO_ADDR
// on integer locals, and the GO after it where there is one.
#define LOCAL_LOCAL(name, expr, then)                                           \
    HANDLER(name) {                                                             \
        if (vc >= kThreadStackSize - 1 || base0 < 0) goto do_generic;           \
        LOCAL0(s, ip->b);                                                       \
        LOCAL0(x, ip->c);                                                       \
        if (s.kind != vk_int || x.kind != vk_int) goto do_generic;              \
        int32_t v = (expr);                                                     \
        s.area = 0;                                                             \
        s.small = v;                                                            \
        RELEASE_ACC();                                                          \
        put_int(acc, v);                                                          \
        then();                                                                 \
    }
    LOCAL_LOCAL(add_local, wrap_add(s.small, x.small), NEXT_SLOT)
    LOCAL_LOCAL(sub_local, wrap_sub(s.small, x.small), NEXT_SLOT)
    LOCAL_LOCAL(add_local_go, wrap_add(s.small, x.small), TAKE_JUMP)
    LOCAL_LOCAL(sub_local_go, wrap_sub(s.small, x.small), TAKE_JUMP)
#undef LOCAL_LOCAL
// LD_ADDR_VAR a, PUSH, LD_VAR b or LD_INT k, ST_TO_ADDR: a scalar local or
// an immediate into local a (no string or list in either), and the GO
// after it where there is one.
#define TAKE_JUMP_TO_RET()                      \
    do {                                        \
        off += ip->delta;                       \
        ip = ip->target_slot;                   \
        if (off + ip->ord >= limit) goto leave; \
        goto do_ld_local_ret;                   \
    } while (0)
#define MOVE_LOCAL(name, local, then)                                                  \
    HANDLER(name) {                                                                    \
        if (vc >= kThreadStackSize || base0 < 0) goto do_generic;                      \
        LOCAL0(d, ip->b);                                                              \
        if (d.kind >= vk_string) goto do_generic;                                      \
        if (local) {                                                                   \
            LOCAL0(x, ip->c);                                                          \
            if (x.kind >= vk_string) goto do_generic;                                  \
            RELEASE_ACC();                                                             \
            copy_fields(acc, x);                                                       \
        } else {                                                                       \
            RELEASE_ACC();                                                             \
            put_int(acc, ip->c);                                                         \
        }                                                                              \
        copy_fields(d, acc);                                                           \
        then();                                                                        \
    }
    MOVE_LOCAL(move_local, true, NEXT_SLOT)
    MOVE_LOCAL(move_local_go, true, TAKE_JUMP)
    // A GO to a local loaded and the return goes straight on to them.
    MOVE_LOCAL(move_local_go_ret, true, TAKE_JUMP_TO_RET)
    MOVE_LOCAL(set_local_i, false, NEXT_SLOT)
    MOVE_LOCAL(set_local_i_go, false, TAKE_JUMP)
#undef MOVE_LOCAL
#undef TAKE_JUMP_TO_RET
    HANDLER(addr_push_local) {
        // LD_ADDR_VAR a, PUSH, LD_VAR b, PUSH: the address of local a and a
        // copy of local b pushed.
        if (vc >= kThreadStackSize - 1 || base0 == kNoFrame) goto do_generic;
        LOCAL0(s, ip->c);
        tvar& d = vs[vc + 1];
        if (s.kind < vk_string) {
            copy_fields(d, s);
        } else {
            SAVE();
            t.code_position = ip->next - 1; // after the LD_VAR
            copy_var_without_finalizing(d, s);
        }
        tvar& r = vs[vc];
        r.kind = vk_ref;
        r.area = 0;
        r.small = ip->b;
        r.frame = base0 + 1;
        vc += 2;
        RELEASE_ACC();
        acc.kind = vk_none;
        NEXT_SLOT();
    }
// LD_ADDR_VAR a, PUSH, LD_VAR a, PUSH, LD_VAR b, ADD, ST_TO_ADDR with local
// a a list and local b neither a list nor none: b appended to a in place,
// and the accumulator a copy of the list; and the GO after it where there is
// one. A scalar goes straight into free room of a storage that the list
// alone holds (the copy in the accumulator let go first), as
// list_append_var would put it there. fault_at is where the stepper reports
// a failure to grow the list: after the ADD. With imm set, the appended
// value is integer local local2 with one or two immediate operations in
// place of local b (LD_VAR b, PUSH, LD_INT k, operation, [PUSH, LD_INT k2,
// operation,] before the ADD), whose stack entries are never written.
#define APPEND_LOCAL(name, fault_at, then, imm)                                                                \
    HANDLER(name) {                                                                                            \
        if (vc >= kThreadStackSize - 1 - (imm) || base0 < 0) goto do_generic;                                  \
        LOCAL0(l, ip->b);                                                                                      \
        LOCAL0(x, (imm) ? ip->local2 : ip->c);                                                                 \
        /* A flat list: its copies cannot fail on nesting. */                                                  \
        if (l.kind != vk_list || (l.list && l.list->depth > 1) || x.kind == vk_list || x.kind == vk_none ||    \
            &l == &x)                                                                                          \
            goto do_generic;                                                                                   \
        tvar value;                                                                                            \
        const tvar* item = &x;                                                                                 \
        if (imm) {                                                                                             \
            if (x.kind != vk_int) goto do_generic;                                                             \
            int32_t v = apply_first(*ip, x.small);                                                             \
            if (ip->op2 != im_none) v = apply_imm(ip->op2, v, ip->c2, ip->magic2, ip->shift2);                 \
            put_int(value, v);                                                                                 \
            item = &value;                                                                                     \
        }                                                                                                      \
        if (acc.kind == vk_list && acc.list && acc.list->refs > 1) {                                           \
            --acc.list->refs;                                                                                  \
        } else {                                                                                               \
            RELEASE_ACC();                                                                                     \
        }                                                                                                      \
        acc.kind = vk_none;                                                                                    \
        tlistbuf* b = l.list;                                                                                  \
        if (b && b->refs == 1 && l.small == b->size && item->kind < vk_string &&                               \
            b->head + b->size < b->capacity) {                                                                 \
            copy_fields(b->items[b->head + b->size], *item);                                                   \
            ++b->size;                                                                                         \
            ++l.small;                                                                                         \
        } else {                                                                                               \
            SAVE();                                                                                            \
            t.code_position = fault_at;                                                                        \
            list_append_var(l, *item);                                                                         \
            b = l.list;                                                                                        \
        }                                                                                                      \
        ++b->refs;                                                                                             \
        acc.area = 0;                                                                                          \
        acc.small = l.small;                                                                                   \
        acc.list = b;                                                                                          \
        acc.kind = vk_list;                                                                                    \
        then();                                                                                                \
    }
    APPEND_LOCAL(append_local, ip->next - 1, NEXT_SLOT, 0)
    APPEND_LOCAL(append_local_go, ip->next - 3, TAKE_JUMP, 0)
    APPEND_LOCAL(append_imm, ip->next - 1, NEXT_SLOT, 1)
    APPEND_LOCAL(append_imm_go, ip->next - 3, TAKE_JUMP, 1)
#undef APPEND_LOCAL
// ADD, ST_TO_ADDR with a flat list under the address of a local on the
// value stack, the accumulator a scalar and the local holding that list's
// storage: the scalar goes where the ADD would put it, and the local and the
// accumulator hold the grown list, as the store leaves them; and the GO
// after it where there is one. A list that sees every element of its
// storage appends into the room after them whoever else holds it. Without
// room, when the local and the list are the storage's only holders, the
// local lets go first (the store replaces it anyway): the list then holds
// the storage alone and grows it in place, to the size a new storage would
// have had, instead of copying its elements. Anything else (no room and
// other holders, a string, a list, another kind of address) goes to the
// stepper; fault_at is where it reports a failure to grow: after the ADD.
#define ADD_STORE(name, fault_at, then)                                                                        \
    HANDLER(name) {                                                                                            \
        if (vc < 2 || acc.kind == vk_none || acc.kind >= vk_string) goto do_generic;                           \
        tvar& left = vs[vc - 1];                                                                               \
        tvar& ref = vs[vc - 2];                                                                                \
        if (left.kind != vk_list || ref.kind != vk_ref || ref.area < 0 || ref.frame <= 0) goto do_generic;    \
        tlistbuf* b = left.list;                                                                               \
        if (b == nullptr || b->base != nullptr || b->depth > 1 || left.small != b->size) goto do_generic;      \
        int64_t index = ref.frame - 1 + ref.small - 1;                                                         \
        if (index < 0 || index >= pc) goto do_generic;                                                         \
        tvar& dst = ps[index];                                                                                 \
        if (dst.kind != vk_list || dst.list != b) goto do_generic;                                             \
        if (b->capacity - b->head - b->size >= 1) {                                                            \
            copy_fields(b->items[b->head + b->size], acc);                                                     \
            ++b->size;                                                                                         \
            if (b->depth < 1) b->depth = 1;                                                                    \
            acc.small = left.small + 1;                                                                        \
        } else {                                                                                               \
            if (b->refs != 2 || !list_growth_fits(b->size)) goto do_generic;                                   \
            --b->refs;                                                                                         \
            put_none(dst);                                                                                     \
            SAVE();                                                                                            \
            t.code_position = fault_at;                                                                        \
            list_push_back_moved(left, acc);                                                                   \
            b = left.list;                                                                                     \
            ++b->refs;                                                                                         \
            acc.small = left.small;                                                                            \
        }                                                                                                      \
        acc.kind = vk_list;                                                                                    \
        acc.area = 0;                                                                                          \
        acc.list = b;                                                                                          \
        left.kind = vk_none;                                                                                   \
        left.small = 0;                                                                                        \
        left.list = nullptr;                                                                                   \
        ref.kind = vk_none;                                                                                    \
        vc -= 2;                                                                                               \
        dst.kind = vk_list;                                                                                    \
        dst.area = 0;                                                                                          \
        dst.small = acc.small;                                                                                 \
        dst.list = b;                                                                                          \
        then();                                                                                                \
    }
    ADD_STORE(add_st, ip->next - 1, NEXT_SLOT)
    ADD_STORE(add_st_go, ip->next - 3, TAKE_JUMP)
#undef ADD_STORE
// FOR_TO or FOR_DOWNTO and the IFFALSE after it, for an integer local below
// an integer limit.
#define FOR_STEP(name, up)                                                                               \
    HANDLER(name) {                                                                                      \
        if (vc < 2) goto do_generic;                                                                     \
        tvar& ref = vs[vc - 2];                                                                          \
        tvar& lim = vs[vc - 1];                                                                          \
        if (ref.kind != vk_ref || ref.area < 0 || ref.frame <= 0 || lim.kind != vk_int) goto do_generic; \
        int64_t index = ref.frame - 1 + ref.small - 1;                                                   \
        if (index < 0 || index >= pc) goto do_generic;                                                   \
        tvar& s = ps[index];                                                                             \
        if (s.kind != vk_int) goto do_generic;                                                           \
        int32_t v = (up) ? wrap_add(s.small, 1) : wrap_sub(s.small, 1);                                  \
        s.area = 0;                                                                                      \
        s.small = v;                                                                                     \
        RELEASE_ACC_SHARED();                                                                             \
        acc.kind = vk_int;                                                                               \
        acc.area = 0;                                                                                    \
        int32_t more = (up) ? lim.small >= v : v >= lim.small;                                           \
        acc.small = more;                                                                                \
        if (!more) TAKE_JUMP();                                                                          \
        NEXT_SLOT();                                                                                     \
    }
    FOR_STEP(for_to_br, true)
    FOR_STEP(for_downto_br, false)
#undef FOR_STEP
    HANDLER(for_in_br) {
        // FOR_IN and the IFFALSE after it: the first element of a list of its
        // own storage, neither string nor list, into a local, and taken off.
        if (vc < 2) goto do_generic;
        tvar& ref = vs[vc - 2];
        tvar& list = vs[vc - 1];
        if (ref.kind != vk_ref || ref.area < 0 || ref.frame <= 0 || list.kind != vk_list) goto do_generic;
        if (list.small == 0) {
            RELEASE_ACC();
            put_int(acc, 0);
            TAKE_JUMP();
        }
        tlistbuf* b = list.list;
        if (b->refs != 1) goto do_generic;
        int64_t index = ref.frame - 1 + ref.small - 1;
        if (index < 0 || index >= pc) goto do_generic;
        tvar& item = b->items[b->head];
        tvar& s = ps[index];
        if (item.kind >= vk_string || s.kind >= vk_string) goto do_generic;
        copy_fields(s, item);
        ++b->head;
        --b->size;
        --list.small;
        RELEASE_ACC();
        put_int(acc, 1);
        NEXT_SLOT();
    }
    HANDLER(ppush) {
        if (pc >= kThreadStackSize) goto do_generic;
        tvar& slot = ps[pc];
        if (acc.kind < vk_string) {
            copy_fields(slot, acc);
        } else {
            SAVE();
            t.code_position = ip->next;
            copy_var_without_finalizing(slot, t.accumulator);
        }
        ++pc;
        NEXT_SLOT();
    }
// The frame entries of the stepper's call: the return position, the
// caller's display, the frame base and the display count.
// The parts of the check that the slot's own operands decide (a display
// count and a parameter count from 0 to the stack's size) were made at
// decoding: a slot that fails them runs with the stepper.
#define CALL_CHECK(x, u) (u > pc || ic + x + 3 > kThreadStackSize)
#define PUSH_FRAME(x, u)                                            \
    do {                                                            \
        int32_t from = ic - 1 - x;                                  \
        int32_t* entries = is + ic;                                 \
        int32_t n = 0;                                              \
        entries[n++] = ip->next;                                    \
        for (int32_t j = 0; j < x; ++j) {                           \
            int32_t e = from + j;                                   \
            entries[n++] = e >= 0 && e < ic ? is[e] : 0;            \
        }                                                           \
        entries[n++] = pc - u;                                      \
        entries[n++] = x;                                           \
        ic += n;                                                    \
        base0 = pc - u; /* the frame base just pushed */            \
    } while (0)
// The call, with its arguments on the parameter stack: the frame and the
// jump. A call of a leaf function (see tleafcall) whose whole first
// branch fits below the limit, with every check its instructions make in
// the callee passing, takes a shorter way: when the test leads to the
// first branch, the call gives its result without a frame (the argument and
// the callee's new local end as none, as the return leaves them; frame
// entries above the integer stack's count are never read); otherwise the
// frame is made with the new local and the test's result, and the run goes
// on at the test's jump target.
#define DO_CALL(x, u) DO_CALL_WITH(x, u, ps[pc - 1].kind == vk_int, ps[pc - 1].small, RELEASE_ACC(), (void)0, (void)0)
// The same for a call whose one argument is the integer v, not yet stored,
// and whose accumulator, let go of already, is to hold v.
#define DO_CALL_INT(x, u, v) DO_CALL_WITH(x, u, true, v, (void)0, put_int(ps[pc - 1], v), put_int(acc, v))
#define DO_CALL_WITH(x, u, arg_is_int, arg, release_acc, set_arg, set_acc)                          \
    do {                                                                                          \
        const tleafcall* lc = ip->leaf_call;                                                      \
        if (lc && vc < kThreadStackSize && pc < kThreadStackSize && (arg_is_int) &&               \
            off + lc->end < limit) {                                                              \
            int32_t leaf_v = (arg);                                                               \
            int32_t leaf_x = lc->test_k ? lc->k : leaf_v;                                         \
            bool leaf_in = static_cast<uint32_t>(leaf_x) - lc->lo <= lc->span;                      \
            if (leaf_in == static_cast<bool>(lc->outside)) {                                      \
                release_acc;                                                                      \
                put_int(acc, lc->result_k ? lc->k : leaf_v);                                      \
                put_none(ps[pc]);                                                                 \
                put_none(ps[--pc]);                                                               \
                off += lc->count;                                                                 \
                NEXT_SLOT();                                                                      \
            }                                                                                     \
            set_arg;                                                                              \
            PUSH_FRAME(x, u);                                                                     \
            put_int(ps[pc++], lc->k);                                                             \
            release_acc;                                                                          \
            put_int(acc, lc->jump_result);                                                        \
            off += lc->delta;                                                                     \
            ip = lc->else_slot;                                                                   \
            DISPATCH();                                                                           \
        }                                                                                         \
        set_arg;                                                                                  \
        set_acc;                                                                                  \
        PUSH_FRAME(x, u);                                                                         \
        TAKE_JUMP();                                                                              \
    } while (0)
// The stepper's return: the frame's parameters released, the display
// dropped, and on at the return position.
#define RET_CHECK() (ic < 2 || is[ic - 2] < 0 || is[ic - 2] > pc || is[ic - 1] < 0 || is[ic - 1] > ic - 3)
#define DO_RET()                                                           \
    do {                                                                   \
        int32_t x = is[ic - 1], base = is[ic - 2];                         \
        for (int32_t i = base; i < pc; ++i) {                              \
            if (ps[i].kind >= vk_string) {                                 \
                SAVE();                                                    \
                release_owned(ps[i]);                                      \
            }                                                              \
            put_none(ps[i]);                                               \
        }                                                                  \
        pc = base;                                                         \
        ic -= 2 + x;                                                       \
        int32_t p = is[--ic];                                              \
        FRAME();                                                           \
        int64_t executed = off + ip->ord + ip->width;                      \
        if (p < 0 || p >= count || code[p].ord < 0) {                      \
            SAVE();                                                        \
            t.code_position = p;                                           \
            return executed;                                               \
        }                                                                  \
        ip = code + p;                                                     \
        off = executed - ip->ord;                                          \
        if (executed >= limit) goto leave;                                 \
        DISPATCH();                                                        \
    } while (0)
    HANDLER(call) {
        int32_t x = ip->b, u = ip->c;
        if (CALL_CHECK(x, u)) goto do_generic;
        DO_CALL(x, u);
    }
    HANDLER(ppush_call) {
        // The last argument pushed and the call.
        if (pc >= kThreadStackSize || acc.kind >= vk_string) goto do_generic;
        int32_t x = ip->b, u = ip->c;
        ++pc;
        if (CALL_CHECK(x, u)) {
            --pc;
            goto do_generic;
        }
        copy_fields(ps[pc - 1], acc);
        DO_CALL(x, u);
    }
    HANDLER(ret) {
        if (RET_CHECK()) goto do_generic;
        DO_RET();
    }
    HANDLER(ld_local_ret) {
    do_ld_local_ret:
        // A local loaded (the function's result) and the return.
        LOCAL0(s, ip->b);
        if (s.kind >= vk_string || acc.kind >= vk_string || RET_CHECK()) goto do_generic;
        copy_fields(acc, s);
        DO_RET();
    }
// PLUS of two integers and the store to the local addressed below them:
// the checks that find the local d, and the work.
#define PLUS_ST_LOCAL()                                                                                \
    if (vc < 2 || acc.kind != vk_int) goto do_generic;                                                 \
    tvar& l = vs[vc - 1];                                                                              \
    tvar& ref = vs[vc - 2];                                                                            \
    if (l.kind != vk_int || ref.kind != vk_ref || ref.area < 0 || ref.frame <= 0) goto do_generic;     \
    int64_t index = ref.frame - 1 + ref.small - 1;                                                     \
    if (index < 0 || index >= pc) goto do_generic;                                                     \
    tvar& d = ps[index]
#define PLUS_ST_DO()                              \
    do {                                          \
        acc.small = wrap_add(l.small, acc.small); \
        acc.area = 0;                             \
        l.kind = vk_none;                         \
        ref.kind = vk_none;                       \
        vc -= 2;                                  \
        copy_fields(d, acc);                      \
    } while (0)
    HANDLER(plus_st) {
        PLUS_ST_LOCAL();
        if (d.kind >= vk_string) goto do_generic;
        PLUS_ST_DO();
        NEXT_SLOT();
    }
    HANDLER(ld_int_ppush) {
        if (pc >= kThreadStackSize) goto do_generic;
        RELEASE_ACC();
        put_int(acc, ip->a);
        copy_fields(ps[pc++], acc);
        NEXT_SLOT();
    }
// LD_ADDR_VAR a, PUSH, LD_VAR a, PUSH, LD_VAR b, PUSH, LD_INT k, operation,
// [PUSH, LD_INT k2, operation,] PLUS or MINUS, ST_TO_ADDR on integer locals:
// a := a + or - (b with one or two immediates), and the GO after it where
// there is one. The stack entries of the sequence are never written.
#define ACCUM_LOCAL(name, then)                                                       \
    HANDLER(name) {                                                                   \
        if (vc >= kThreadStackSize - 2 || base0 < 0) goto do_generic;                 \
        LOCAL0(d, ip->b);                                                             \
        LOCAL0(x, ip->local2);                                                        \
        if (d.kind != vk_int || x.kind != vk_int) goto do_generic;                    \
        int32_t v = apply_imm(ip->op1, x.small, ip->c, ip->magic, ip->shift);         \
        if (ip->op2 != im_none) v = apply_imm(ip->op2, v, ip->c2, ip->magic2, ip->shift2); \
        v = ip->mask ? wrap_sub(d.small, v) : wrap_add(d.small, v);                   \
        put_int(d, v);                                                                \
        RELEASE_ACC();                                                                \
        put_int(acc, v);                                                              \
        then();                                                                       \
    }
    ACCUM_LOCAL(accum_local, NEXT_SLOT)
    ACCUM_LOCAL(accum_local_go, TAKE_JUMP)
#undef ACCUM_LOCAL
    HANDLER(local_imm2) {
        // LD_VAR, PUSH, LD_INT k, operation, PUSH, LD_INT k2, operation: a
        // local with two immediates in turn.
        if (vc >= kThreadStackSize) goto do_generic;
        LOCAL0(s, ip->b);
        if (s.kind != vk_int) goto do_generic;
        int32_t v = apply_imm(ip->op1, s.small, ip->c, ip->magic, ip->shift);
        v = apply_imm(ip->op2, v, ip->c2, ip->magic2, ip->shift2);
        RELEASE_ACC();
        put_int(acc, v);
        NEXT_SLOT();
    }
// LD_VAR, PUSH, LD_INT k, operation, PPUSH, CALL: the last argument
// computed from an integer local and the call. Before them, with push 1,
// the PUSH of the accumulator (the value the expression holds so far); with
// push 2, LD_ADDR_VAR of local local2 and its PUSH (the address a result
// goes to).
#define LOCAL_IMM_CALL(name, push)                                                     \
    HANDLER(name) {                                                                    \
        if (vc >= kThreadStackSize - ((push) != 0) || pc >= kThreadStackSize) goto do_generic; \
        if ((push) == 2 && base0 == kNoFrame) goto do_generic;                         \
        LOCAL0(s, ip->b);                                                              \
        if (s.kind != vk_int) goto do_generic;                                         \
        int32_t x = ip->x, u = ip->u;                                                  \
        ++pc;                                                                          \
        if (CALL_CHECK(x, u)) {                                                        \
            --pc;                                                                      \
            goto do_generic;                                                           \
        }                                                                              \
        int32_t v = apply_first(*ip, s.small);                                         \
        if ((push) == 1) {                                                             \
            copy_fields(vs[vc++], acc);                                                \
        } else {                                                                       \
            RELEASE_ACC();                                                             \
        }                                                                              \
        if ((push) == 2) {                                                             \
            tvar& r = vs[vc++];                                                        \
            r.kind = vk_ref;                                                           \
            r.area = 0;                                                                \
            r.small = ip->local2;                                                      \
            r.frame = base0 + 1;                                                       \
        }                                                                              \
        DO_CALL_INT(x, u, v);                                                          \
    }
    LOCAL_IMM_CALL(local_imm_call, 0)
    LOCAL_IMM_CALL(push_local_imm_call, 1)
    LOCAL_IMM_CALL(addr_local_imm_call, 2)
#undef LOCAL_IMM_CALL
    HANDLER(plus_st_ret) {
        // PLUS and ST_TO_ADDR as plus_st, then a local loaded (the function's
        // result) and the return. When the store goes to that same local of
        // the frame the return releases, the sum is the result and the store
        // is not made: the return leaves the local none either way.
        if (vc >= 2 && acc.kind == vk_int && base0 >= 0) {
            tvar& l = vs[vc - 1];
            tvar& ref = vs[vc - 2];
            int64_t index = base0 + ip->b - 1;
            if (l.kind == vk_int && ref.kind == vk_ref && ref.area >= 0 && ref.frame == base0 + 1 &&
                ref.small == ip->b && static_cast<uint64_t>(index) < static_cast<uint64_t>(pc) &&
                ps[index].kind < vk_string && !RET_CHECK()) {
                acc.small = wrap_add(l.small, acc.small);
                acc.area = 0;
                l.kind = vk_none;
                ref.kind = vk_none;
                vc -= 2;
                DO_RET();
            }
        }
        PLUS_ST_LOCAL();
        LOCAL0(s, ip->b);
        // The store leaves d a scalar, so s is one whether or not it is d.
        if (d.kind >= vk_string || s.kind >= vk_string || RET_CHECK()) goto do_generic;
        PLUS_ST_DO();
        copy_fields(acc, s);
        DO_RET();
    }
#undef PLUS_ST_LOCAL
#undef PLUS_ST_DO
#undef CALL_CHECK
#undef PUSH_FRAME
#undef DO_CALL
#undef DO_CALL_INT
#undef DO_CALL_WITH
#undef RET_CHECK
#undef DO_RET
    }

leave:
    SAVE();
    t.code_position = static_cast<int32_t>(ip - code);
    return off + ip->ord;
#undef DISPATCH
#undef HANDLER
#undef NEXT_SLOT
#undef TAKE_JUMP
#undef SAVE
#undef FRAME
#undef LOAD
#undef RELEASE_ACC
#undef RELEASE_ACC_SHARED
#undef LOCAL0
#undef vs
#undef is
}


int32_t op_at(int32_t p) { return p < decoded.count ? static_cast<int32_t>(code_buffer[p]) : 0; }
int32_t arg_at(int32_t p, int32_t i) { return static_cast<int32_t>(code_buffer[p + 1 + i]); }
int32_t after(int32_t p) { return p + 1 + OperandWords(op_at(p)); }

// The GO right after the slot's sequence taken into it, the slot then of
// the kind given.
void take_go(tslot& s, uint8_t kind) {
    if (op_at(s.next) != op_GO) return;
    s.kind = kind;
    s.target = arg_at(s.next, 0);
    s.next = after(s.next);
}

// The handler of an operation with an immediate operand k; h_count when the
// operation has none (DIV and MOD by 0 or -1 keep their own faults and wraps).
uint8_t immediate_handler(int32_t op, int32_t k, bool local) {
    switch (op) {
    case op_PLUS: return local ? h_local_plus_i : h_acc_plus_i;
    case op_MINUS: return local ? h_local_minus_i : h_acc_minus_i;
    case op_MUL: return local ? h_local_mul_i : h_acc_mul_i;
    case op_DIV:
        if (k == 0 || k == -1) return h_count;
        return local ? h_local_div_i : h_acc_div_i;
    case op_MOD:
        if (k == 0 || k == -1) return h_count;
        return local ? h_local_mod_i : h_acc_mod_i;
    default: return relation_mask(op) ? (local ? h_local_cmp_i : h_acc_cmp_i) : h_count;
    }
}

bool is_branch(int32_t op) { return op == op_IFFALSE || op == op_IFTRUE; }

// Sets the comparison masks and, when the slot ends in a jump at q, its target.
void set_relation(tslot& s, int32_t cmp_op, int32_t q, int32_t branch_op) {
    s.mask = relation_mask(cmp_op);
    if (q < 0) return;
    s.jmask = branch_op == op_IFTRUE ? s.mask : static_cast<uint8_t>(7 ^ s.mask);
    s.target = arg_at(q, 0);
}

// The operation of an immediate handler of a local.
uint8_t immediate_op(uint8_t h) {
    switch (h) {
    case h_local_plus_i: return im_plus;
    case h_local_minus_i: return im_minus;
    case h_local_mul_i: return im_mul;
    case h_local_div_i: return im_div;
    default: return im_mod;
    }
}

// A local with an immediate operation (slot s, the sequence up to q) grown
// by what follows at q: a second immediate operation, or the PPUSH and CALL
// that pass the result.
void local_imm_sequence(tslot& s, int32_t q) {
    s.op1 = immediate_op(s.kind);
    if (s.op1 == im_div || s.op1 == im_mod) divisor_magic(s.c, s.magic, s.shift);
    s.addend = s.op1 == im_minus ? wrap_sub(0, s.c) : s.c;
    if (op_at(q) == op_PPUSH && op_at(after(q)) == op_CALL) {
        int32_t call = after(q);
        s.kind = h_local_imm_call;
        s.target = arg_at(call, 0);
        s.x = arg_at(call, 1);
        s.u = arg_at(call, 2);
        s.next = after(call);
        return;
    }
    if (op_at(q) != op_PUSH || op_at(after(q)) != op_LD_INT) return;
    int32_t k = after(q);
    int32_t q2 = after(k);
    uint8_t h2 = immediate_handler(op_at(q2), arg_at(k, 0), true);
    if (h2 == h_count || h2 == h_local_cmp_i) return;
    s.kind = h_local_imm2;
    s.c2 = arg_at(k, 0);
    s.op2 = immediate_op(h2);
    if (s.op2 == im_div || s.op2 == im_mod) divisor_magic(s.c2, s.magic2, s.shift2);
    s.next = after(q2);
}

// A local with one or two immediate operations (slot e) taken into slot s
// as its local2 and operations.
void take_local_expression(tslot& s, const tslot& e) {
    s.local2 = e.b;
    s.c = e.c;
    s.op1 = e.op1;
    s.addend = e.addend;
    s.magic = e.magic;
    s.shift = e.shift;
    s.op2 = e.kind == h_local_imm2 ? e.op2 : static_cast<uint8_t>(im_none);
    s.c2 = e.c2;
    s.magic2 = e.magic2;
    s.shift2 = e.shift2;
}

// The slot of the instruction at p: the longest sequence starting there.
void decode_slot(tslot& s, int32_t p) {
    int32_t op = op_at(p);
    int32_t p1 = after(p);
    int32_t op1 = op_at(p1);
    s.kind = h_generic;
    s.next = p1;
    switch (op) {
    case op_GO:
    case op_IFFALSE:
    case op_IFTRUE:
        s.kind = op == op_GO ? h_go : (op == op_IFFALSE ? h_iffalse : h_iftrue);
        s.target = arg_at(p, 0);
        break;
    case op_LD_INT:
        s.a = arg_at(p, 0);
        if (op1 == op_PUSH) {
            s.kind = h_push_int, s.next = after(p1);
        } else if (op1 == op_PPUSH) {
            s.kind = h_ld_int_ppush, s.next = after(p1);
            tslot test;
            decode_slot(test, s.next);
            if (test.kind == h_local_cmp_i_br) {
                // A local made and a local compared with an immediate.
                int32_t ord = s.ord, k = s.a;
                s = test;
                s.ord = ord;
                s.a = k;
                s.kind = h_ld_int_ppush_cmp_br;
            }
        } else {
            s.kind = h_ld_int;
        }
        break;
    case op_PUSH: {
        s.kind = h_push;
        if (op1 == op_LD_VAR) {
            // A PUSH before a local's argument and its call.
            tslot inner;
            decode_slot(inner, p1);
            if (inner.kind == h_local_imm_call) {
                int32_t ord = s.ord;
                s = inner;
                s.ord = ord;
                s.kind = h_push_local_imm_call;
            }
            break;
        }
        if (op1 != op_LD_INT) break;
        int32_t k = arg_at(p1, 0);
        int32_t p2 = after(p1), op2 = op_at(p2);
        uint8_t h = immediate_handler(op2, k, false);
        if (h == h_count) break;
        s.c = k;
        int32_t p3 = after(p2);
        if (h == h_acc_cmp_i && is_branch(op_at(p3))) {
            s.kind = h_acc_cmp_i_br;
            set_relation(s, op2, p3, op_at(p3));
            s.next = after(p3);
        } else {
            s.kind = h;
            set_relation(s, op2, -1, 0);
            s.next = p3;
        }
        break;
    }
    case op_LD_VAR: {
        // Locals of the current frame; outer levels go to the stepper.
        s.a = arg_at(p, 0);
        s.b = arg_at(p, 1);
        if (s.a != 0) break;
        s.kind = h_ld_local;
        if (op1 == op_RET) {
            s.kind = h_ld_local_ret;
            s.next = after(p1);
            break;
        }
        if (op1 != op_PUSH) break;
        s.kind = h_push_local;
        s.next = after(p1);
        int32_t p2 = after(p1);
        if (op_at(p2) != op_LD_INT) break;
        int32_t k = arg_at(p2, 0);
        int32_t p3 = after(p2), op3 = op_at(p3);
        uint8_t h = immediate_handler(op3, k, true);
        if (h == h_count) break;
        s.c = k;
        int32_t p4 = after(p3);
        if (h == h_local_cmp_i && is_branch(op_at(p4))) {
            s.kind = h_local_cmp_i_br;
            set_relation(s, op3, p4, op_at(p4));
            s.next = after(p4);
        } else {
            s.kind = h;
            set_relation(s, op3, -1, 0);
            s.next = p4;
            if (h != h_local_cmp_i) local_imm_sequence(s, p4);
        }
        break;
    }
    case op_LD_ADDR_VAR: {
        s.a = arg_at(p, 0);
        s.b = arg_at(p, 1);
        if (s.a != 0 || op1 != op_PUSH) break;
        s.kind = h_addr_local_push;
        s.next = after(p1);
        int32_t p2 = after(p1);
        if (((op_at(p2) == op_LD_VAR && arg_at(p2, 0) == 0) || op_at(p2) == op_LD_INT) &&
            op_at(after(p2)) == op_ST_TO_ADDR) {
            bool local = op_at(p2) == op_LD_VAR;
            s.kind = local ? h_move_local : h_set_local_i;
            s.c = local ? arg_at(p2, 1) : arg_at(p2, 0);
            s.next = after(after(p2));
            take_go(s, local ? h_move_local_go : h_set_local_i_go);
            break;
        }
        if (op_at(p2) != op_LD_VAR || arg_at(p2, 0) != 0) break;
        int32_t p3 = after(p2);
        if (op_at(p3) != op_PUSH) break;
        s.kind = h_addr_push_local;
        s.c = arg_at(p2, 1);
        s.next = after(p3);
        if (s.c != s.b) break;
        int32_t p4 = after(p3);
        if (op_at(p4) == op_LD_VAR && arg_at(p4, 0) == 0 && op_at(after(p4)) == op_ADD &&
            op_at(after(after(p4))) == op_ST_TO_ADDR) {
            s.kind = h_append_local;
            s.c = arg_at(p4, 1);
            s.next = after(after(after(p4)));
            take_go(s, h_append_local_go);
            break;
        }
        if (op_at(p4) == op_LD_VAR && arg_at(p4, 0) == 0 &&
            (op_at(after(p4)) == op_PLUS || op_at(after(p4)) == op_MINUS) &&
            op_at(after(after(p4))) == op_ST_TO_ADDR) {
            bool plus = op_at(after(p4)) == op_PLUS;
            s.kind = plus ? h_add_local : h_sub_local;
            s.c = arg_at(p4, 1);
            s.next = after(after(after(p4)));
            take_go(s, plus ? h_add_local_go : h_sub_local_go);
            break;
        }
        if (op_at(p4) == op_LD_VAR && arg_at(p4, 0) == 0) {
            // a := a + or - an expression of a local with immediates, or a
            // list a := a ^ one.
            tslot e;
            decode_slot(e, p4);
            bool imm = e.kind == h_local_imm2 || e.kind == h_local_plus_i || e.kind == h_local_minus_i ||
                       e.kind == h_local_mul_i || e.kind == h_local_div_i || e.kind == h_local_mod_i;
            int32_t op = op_at(e.next);
            if (imm && op == op_ADD && op_at(after(e.next)) == op_ST_TO_ADDR) {
                s.kind = h_append_imm;
                take_local_expression(s, e);
                s.next = after(after(e.next));
                take_go(s, h_append_imm_go);
                break;
            }
            if (imm && (op == op_PLUS || op == op_MINUS) && op_at(after(e.next)) == op_ST_TO_ADDR) {
                s.kind = h_accum_local;
                take_local_expression(s, e);
                s.mask = op == op_MINUS;
                s.next = after(after(e.next));
                take_go(s, h_accum_local_go);
            }
            break;
        }
        if (op_at(p4) != op_LD_INT) break;
        int32_t p5 = after(p4), op5 = op_at(p5);
        if (op5 != op_PLUS && op5 != op_MINUS) break;
        int32_t p6 = after(p5);
        if (op_at(p6) != op_ST_TO_ADDR) break;
        int32_t k = arg_at(p4, 0);
        s.kind = h_inc_local;
        s.c = op5 == op_PLUS ? k : wrap_sub(0, k);
        s.next = after(p6);
        take_go(s, h_inc_local_go);
        break;
    }
    case op_PLUS:
        s.kind = h_plus;
        if (op1 == op_ST_TO_ADDR) {
            s.kind = h_plus_st;
            s.next = after(p1);
            int32_t p2 = s.next;
            if (op_at(p2) == op_LD_VAR && arg_at(p2, 0) == 0 && op_at(after(p2)) == op_RET) {
                s.kind = h_plus_st_ret;
                s.b = arg_at(p2, 1);
                s.next = after(after(p2));
            }
        }
        break;
    case op_ADD:
        if (op1 != op_ST_TO_ADDR) break;
        s.kind = h_add_st;
        s.next = after(p1);
        take_go(s, h_add_st_go);
        break;
    case op_MINUS: s.kind = h_minus; break;
    case op_MUL: s.kind = h_mul; break;
    case op_DIV: s.kind = h_div; break;
    case op_MOD: s.kind = h_mod; break;
    case op_ST_TO_ADDR: s.kind = h_st_to_addr; break;
    case op_PPUSH:
        s.kind = h_ppush;
        if (op1 == op_CALL) {
            s.kind = h_ppush_call;
            s.target = arg_at(p1, 0);
            s.b = arg_at(p1, 1);
            s.c = arg_at(p1, 2);
            s.next = after(p1);
        }
        break;
    case op_CALL:
        s.kind = h_call;
        s.target = arg_at(p, 0);
        s.b = arg_at(p, 1);
        s.c = arg_at(p, 2);
        break;
    case op_RET: s.kind = h_ret; break;
    case op_FOR_TO:
    case op_FOR_DOWNTO:
    case op_FOR_IN:
        if (op1 != op_IFFALSE) break;
        s.kind = op == op_FOR_TO ? h_for_to_br : (op == op_FOR_DOWNTO ? h_for_downto_br : h_for_in_br);
        s.target = arg_at(p1, 0);
        s.next = after(p1);
        break;
    default:
        if (relation_mask(op)) {
            if (is_branch(op1)) {
                s.kind = h_cmp_br;
                set_relation(s, op, p1, op1);
                s.next = after(p1);
            } else {
                s.kind = h_cmp;
                set_relation(s, op, -1, 0);
            }
        }
        break;
    }
}

// The slot kinds that end in a jump, whose delta counts the instructions
// from their target.
constexpr std::array<bool, h_count> ends_in_jump = [] {
    std::array<bool, h_count> jumps{};
    for (thandler h : {h_go, h_iffalse, h_iftrue, h_cmp_br, h_call, h_acc_cmp_i_br, h_local_cmp_i_br, h_inc_local_go,
                       h_for_to_br, h_for_downto_br, h_for_in_br, h_ppush_call, h_add_local_go, h_sub_local_go,
                       h_move_local_go, h_set_local_i_go, h_local_imm_call, h_push_local_imm_call, h_append_local_go,
                       h_accum_local_go, h_ld_int_ppush_cmp_br, h_add_st_go, h_append_imm_go})
        jumps[h] = true;
    return jumps;
}();

// The instructions a slot covers, from p up to its next position.
int32_t covered(int32_t p, int32_t next) {
    int32_t n = 0;
    for (int32_t q = p; q < next; q = after(q)) ++n;
    return n;
}

// Whether a call slot's display and parameter counts lie within the stacks
// (the handlers test the rest); true for other slots.
bool call_operands_fit(const tslot& s) {
    int32_t x = 0, u = 0;
    switch (s.kind) {
    case h_call:
    case h_ppush_call: x = s.b, u = s.c; break;
    case h_local_imm_call:
    case h_push_local_imm_call:
    case h_addr_local_imm_call: x = s.x, u = s.u; break;
    default: return true;
    }
    return x >= 0 && u >= 0 && x <= kThreadStackSize && u <= kThreadStackSize;
}

// Gives a call slot whose callee has the leaf shape its tleafcall.
void mark_leaf_call(tslot& s) {
    int32_t u;
    switch (s.kind) {
    case h_call:
    case h_ppush_call: u = s.c; break;
    case h_local_imm_call:
    case h_push_local_imm_call:
    case h_addr_local_imm_call: u = s.u; break;
    default: return;
    }
    if (u != 1) return;
    const std::vector<tslot>& slots = decoded.slots;
    const tslot& test = slots[static_cast<size_t>(s.target)];
    if (test.kind != h_ld_int_ppush_cmp_br || test.b < 1 || test.b > 2) return;
    const tslot& move = slots[static_cast<size_t>(test.next)];
    if (move.kind != h_move_local_go_ret || move.b < 1 || move.b > 2 || move.c < 1 || move.c > 2) return;
    const tslot& ret = slots[static_cast<size_t>(move.target)];
    if (ret.kind != h_ld_local_ret || ret.b < 1 || ret.b > 2) return;
    // Which of the two locals, the argument (false) or k (true), each holds.
    bool holds_k[2] = {false, true};
    holds_k[move.b - 1] = holds_k[move.c - 1];
    tleafcall lc;
    lc.else_slot = decoded.slots.data() + test.target;
    lc.k = test.a;
    lc.count = test.width + move.width + ret.width;
    lc.end = s.ord + s.width + lc.count;
    lc.delta = s.delta + test.delta;
    lc.test_k = test.b == 2;
    lc.result_k = holds_k[ret.b - 1];
    // The jump relation (x < imm, x = imm, ...) as an interval of x, inside
    // or outside it; the test's result is 1 where the jump is taken on it
    // and 0 where it is taken on its negation.
    const uint32_t imm = static_cast<uint32_t>(test.c);
    const uint32_t min = 0x80000000u, max = 0x7fffffffu;
    switch (test.jmask) {
    case 2: lc.lo = imm, lc.span = 0, lc.outside = 0; break;                // =
    case 5: lc.lo = imm, lc.span = 0, lc.outside = 1; break;                // <>
    case 6: lc.lo = imm, lc.span = max - imm, lc.outside = 0; break;        // >=
    case 1: lc.lo = imm, lc.span = max - imm, lc.outside = 1; break;        // <
    case 3: lc.lo = min, lc.span = imm - min, lc.outside = 0; break;        // <=
    case 4: lc.lo = min, lc.span = imm - min, lc.outside = 1; break;        // >
    default: return;
    }
    if (test.jmask == test.mask) lc.jump_result = 1;
    else if (test.jmask == (7 ^ test.mask)) lc.jump_result = 0;
    else return;
    s.leaf = static_cast<int32_t>(decoded.leaf_calls.size());
    decoded.leaf_calls.push_back(lc);
}

} // namespace

void discard_decoded_program() {
    if (decoded.ready) ++decoded.generation;
    decoded.ready = false;
}

bool decoded_program_ready() { return decoded.ready && decoded.count == code_count; }

void decode_program() {
    ++decoded.generation;
    decoded.ready = false;
    decoded.count = code_count;
    // Copies of one blank slot: a slot built afresh for every copy is slow to
    // read back.
    static const tslot blank;
    decoded.slots.assign(static_cast<size_t>(code_count) + 1, blank);
    int32_t n = 0;
    for (int32_t p = 0; p < code_count; p = after(p)) decoded.slots[static_cast<size_t>(p)].ord = n++;
    decoded.instructions = n;
    // The slot after the last word: execution that falls through to it
    // hands the position to the stepper with the count of every instruction.
    decoded.slots[static_cast<size_t>(code_count)].ord = n;
    decoded.slots[static_cast<size_t>(code_count)].kind = h_end_of_code;
    const void* const* labels = nullptr;
    run_slots(nullptr, 0, &labels);
    for (int32_t p = 0; p < code_count; p = after(p)) {
        tslot& s = decoded.slots[static_cast<size_t>(p)];
        decode_slot(s, p);
        if (s.kind == h_addr_push_local) {
            // A local with an immediate operation after it takes the pushed
            // local into its own slot: one dispatch fewer.
            int32_t q = s.next;
            if (op_at(q) == op_LD_INT && immediate_handler(op_at(after(q)), arg_at(q, 0), true) != h_count) {
                s.kind = h_addr_local_push;
                s.next = after(after(p));
            }
        }
        s.width = static_cast<uint8_t>(covered(p, s.next));
        if (s.kind == h_acc_div_i || s.kind == h_acc_mod_i || s.kind == h_local_div_i || s.kind == h_local_mod_i)
            divisor_magic(s.c, s.magic, s.shift);
        if (ends_in_jump[s.kind]) {
            // The jump is the slot's last instruction.
            int32_t jump_ord = s.ord + s.width - 1;
            s.delta = jump_ord + 1 - decoded.slots[static_cast<size_t>(s.target)].ord;
        }
    }
    for (int32_t p = 0; p < code_count; p = after(p)) {
        tslot& s = decoded.slots[static_cast<size_t>(p)];
        if (s.kind == h_move_local_go && decoded.slots[static_cast<size_t>(s.target)].kind == h_ld_local_ret)
            s.kind = h_move_local_go_ret;
        if (s.kind == h_addr_local_push && decoded.slots[static_cast<size_t>(s.next)].kind == h_local_imm_call) {
            // The address a call's result goes to, pushed before its argument.
            int32_t ord = s.ord, local = s.b;
            s = decoded.slots[static_cast<size_t>(s.next)];
            s.ord = ord;
            s.local2 = local;
            s.kind = h_addr_local_imm_call;
            s.width = static_cast<uint8_t>(covered(p, s.next));
            s.delta = s.ord + s.width - decoded.slots[static_cast<size_t>(s.target)].ord;
        }
    }
    decoded.leaf_calls.clear();
    for (int32_t p = 0; p < code_count; p = after(p)) mark_leaf_call(decoded.slots[static_cast<size_t>(p)]);
    tslot* const base = decoded.slots.data();
    for (tslot& s : decoded.slots) {
        if (!call_operands_fit(s)) s.kind = h_generic;
        s.handler = labels ? labels[s.kind] : nullptr;
        s.next_slot = base + (s.ord >= 0 ? s.next : 0);
        s.target_slot = base + s.target;
        s.leaf_call = s.leaf >= 0 ? decoded.leaf_calls.data() + s.leaf : nullptr;
    }
    decoded.ready = true;
}

int64_t run_decoded(tthread& t, int64_t max_steps) {
    if (!decoded_program_ready() || !t.active || t.wait_kind != 0) return 0;
    if (max_steps <= static_cast<int64_t>(decoded.instructions) + 1) return 0;
    int32_t p = t.code_position;
    if (p < 0 || p >= decoded.count || decoded.slots[static_cast<size_t>(p)].ord < 0) return 0;
    return run_slots(&t, max_steps, nullptr);
}

} // namespace korv
