// The script machine's interpreter: a stack machine with an accumulator.
#include "script/interpreter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/game_variable_table.h"
#include "script/thread.h"
#include "script/threaded_code.h"
#include "script/trigger.h"

namespace korv {

// Runs bytecode on a thread that has an accumulator, a value stack, an integer stack for call
// frames and a parameter stack for arguments and locals. run_thread_steps lets run_decoded go
// first, then repeats step, which fetches an opcode, moves the code position past its operands and
// dispatches. Binary operators take the left operand from the value stack and the right one from
// the accumulator, where the result also goes. Damage to stacks, frames or code positions stops
// the thread by clearing active, while milder script errors are reported and execution goes on.
tthread* current_thread = nullptr;

namespace {

// Random code meets an unknown instruction at nearly every word: its text is
// formed in place.
[[gnu::noinline, gnu::cold]] void unknown_instruction(tthread& t, int32_t op) {
    runtime_error_text(&t, "unknown instruction code ", op, ", instruction ignored");
}

// Stops the thread after a bounds violation read from the code.
[[gnu::noinline, gnu::cold]] void stop_thread(tthread& t, std::string_view message) {
    runtime_error_text(&t, message);
    // Clearing active does not end the current instruction, because only the loop in
    // run_thread_steps tests it. Code that calls a stop function must therefore leave the
    // instruction by itself.
    t.active = false;
}
[[gnu::noinline, gnu::cold]] void stop_thread(tthread& t, std::string_view head, int64_t number,
                                             std::string_view tail) {
    runtime_error_text(&t, head, number, tail);
    t.active = false;
}

// The texts of the stops that the hot paths can meet, built out of line.
[[gnu::noinline, gnu::cold]] void stop_at_level(tthread& t, int32_t level) {
    stop_thread(t, "frame level ", level, " outside the frames");
}
[[gnu::noinline, gnu::cold]] void stop_local_outside(tthread& t, int32_t number) {
    stop_thread(t, "local variable ", number, " outside the frame");
}
[[gnu::noinline, gnu::cold]] void stop_outside_program(tthread& t, int32_t pos) {
    stop_thread(t, "code position ", pos, " outside the program");
}
[[gnu::noinline, gnu::cold]] void stop_past_end(tthread& t, int32_t pos) {
    stop_thread(t, "instruction at ", pos, " runs past the end of the program");
}
[[gnu::noinline, gnu::cold]] void stop_variable_outside(tthread& t, int32_t number) {
    stop_thread(t, "variable ", number, " outside its table");
}

// Signed overflow is undefined in C++, so the three wrap functions compute in unsigned arithmetic
// and convert back: 2147483647 + 1 gives -2147483648.
int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool pop_value(tthread& t, tvar& out) { // out holds nothing
    if (t.value_count <= 0) {
        stop_thread(t, "value stack empty");
        return false;
    }
    --t.value_count;
    out = t.value_stack[t.value_count];
    // Ownership of any string or list went to out with the plain assignment. Marking the slot
    // empty keeps it from being released a second time.
    t.value_stack[t.value_count].kind = vk_none;
    return true;
}

bool room_on_value_stack(tthread& t) {
    if (t.value_count >= kThreadStackSize) {
        stop_thread(t, "value stack full");
        return false;
    }
    return true;
}

inline bool pop_int(tthread& t, int32_t& v) {
    if (t.int_count <= 0) {
        stop_thread(t, "integer stack empty");
        return false;
    }
    v = t.int_stack[--t.int_count];
    return true;
}

std::vector<tvar>* table_of_area(int32_t area) {
    switch (area) {
    case area_global: return &global_vars;
    case area_export: return &export_vars;
    case area_module: return &module_vars;
    default: return nullptr;
    }
}

// The storage of a variable named by area and number; null (and the thread
// stopped) when it lies outside its table or frame. Game variables have no
// storage here.
inline tvar* variable_slot(tthread& t, int32_t area, int32_t number, int64_t frame = 0) {
    if (area >= 0) {
        int64_t index;
        if (frame > 0) {
            // A reference stores its frame base plus one, so that 0 can mean no frame, and locals
            // are numbered from 1. Frame 5 with number 2 gives 4 + 1, that is param_stack[5].
            index = frame - 1 + number - 1;
        } else if (t.int_count == 0) {
            index = static_cast<int64_t>(number) - 1;
        } else {
            // The top entry of a call frame is its display count and the one below it is the
            // frame's own base, so level 0 reads int_count - 2. Higher levels go further down into
            // the display entries copied by call. With int_count 4, level 0 reads entry 2 and
            // level 1 reads entry 1.
            int64_t bi = static_cast<int64_t>(t.int_count) - 2 - area;
            if (bi < 0 || bi >= t.int_count) {
                stop_at_level(t, area);
                return nullptr;
            }
            index = static_cast<int64_t>(t.int_stack[bi]) + number - 1;
        }
        if (index < 0 || index >= t.param_count) {
            stop_local_outside(t, number);
            return nullptr;
        }
        return &t.param_stack[index];
    }
    std::vector<tvar>* table = table_of_area(area);
    // Slot 0 of each table is not addressable, so the highest valid number is size() - 1.
    if (!table || number < 1 || static_cast<size_t>(number) >= table->size()) {
        stop_variable_outside(t, number);
        return nullptr;
    }
    return &(*table)[static_cast<size_t>(number)];
}

// A := copy of the variable a reference names.
void load_through(tthread& t, const tvar& ref) {
    if (ref.area == area_kv) {
        // The value sits in a shared result slot that the next read overwrites, so it has to be
        // copied at once.
        copy_var(t.accumulator, get_game_variable(ref.small));
        return;
    }
    if (tvar* slot = variable_slot(t, ref.area, ref.small, ref.frame)) copy_var(t.accumulator, *slot);
}

// Stores a deep copy of value in the variable a reference names.
void store_through(tthread& t, const tvar& ref, const tvar& value) {
    if (ref.area == area_kv) {
        // A store to a read-only game variable is dropped silently and the thread keeps running,
        // unlike a bad table or frame number, which stops it.
        set_game_variable(ref.small, value);
        return;
    }
    if (tvar* slot = variable_slot(t, ref.area, ref.small, ref.frame)) copy_var(*slot, value);
}

void set_marked(int32_t mark, bool enabled) {
    for (auto& trig : timed_triggers)
        if (trig->mark == mark) trig->enabled = enabled;
    // Entries here can be null, hence the extra test before the mark is read.
    for (auto& trig : event_triggers)
        if (trig && trig->mark == mark) trig->enabled = enabled;
}

// The value-stack top when it and the accumulator are integers, taken off
// the stack (integers own nothing); null otherwise.
inline tvar* pop_int_pair(tthread& t) {
    // Nothing is changed before both kinds are known to be integers, so on null the caller can
    // still run the general routine on an intact stack. The returned slot already lies above the
    // stack top, so it must be read before anything is pushed.
    if (t.value_count <= 0 || t.accumulator.kind != vk_int) return nullptr;
    tvar& left = t.value_stack[t.value_count - 1];
    if (left.kind != vk_int) return nullptr;
    --t.value_count;
    left.kind = vk_none;
    t.accumulator.area = 0;
    return &left;
}

[[gnu::noinline]] void arithmetic(tthread& t, int32_t op) {
    tlocalvar left;
    if (!pop_value(t, left)) return;
    tvar& a = t.accumulator;
    // One real operand makes the whole operation real: a popped 3 plus 0.5 in the accumulator
    // gives 3.5. Otherwise both sides are converted to integers and the result wraps.
    if (left.kind == vk_real || a.kind == vk_real) {
        double l = var_to_real(left), r = var_to_real(a);
        double v = op == op_PLUS ? l + r : (op == op_MINUS ? l - r : l * r);
        set_var_real(a, v);
    } else {
        int32_t l = var_to_int(left), r = var_to_int(a);
        int32_t v = op == op_PLUS ? wrap_add(l, r) : (op == op_MINUS ? wrap_sub(l, r) : wrap_mul(l, r));
        set_var_int(a, v);
    }
    finalize_var(left);
}

[[gnu::noinline]] void integer_division(tthread& t, bool modulo) {
    // The divisor is read before the accumulator is overwritten with the result. Zero is reported
    // and yields 0 without stopping the thread.
    int32_t d = var_to_int(t.accumulator);
    tlocalvar left;
    if (!pop_value(t, left)) return;
    int32_t l = var_to_int(left);
    finalize_var(left);
    if (d == 0) {
        runtime_error_text(&t, modulo ? "division by zero (mod), result counts as 0"
                                      : "division by zero (div), result counts as 0");
        set_var_int(t.accumulator, 0);
        return;
    }
    int32_t v;
    // Handled apart because -2147483648 / -1 does not fit in 32 bits, which makes both / and %
    // undefined in C++ for that pair.
    if (d == -1) {
        v = modulo ? 0 : wrap_sub(0, l); // the smallest integer divided by -1 wraps to itself
    } else {
        // C++ division truncates toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
        v = modulo ? l % d : l / d;
    }
    set_var_int(t.accumulator, v);
}

// c is negative, zero or positive as the left operand is less than, equal to or greater than the
// right one. The default branch serves op_NONEQUAL.
inline bool relation_holds(int32_t op, int32_t c) {
    switch (op) {
    case op_EQUAL: return c == 0;
    case op_LESS: return c < 0;
    case op_LESSEQUAL: return c <= 0;
    case op_GREATER: return c > 0;
    case op_GREATEREQUAL: return c >= 0;
    default: return c != 0;
    }
}

[[gnu::noinline]] void comparison(tthread& t, int32_t op) {
    tlocalvar left;
    if (!pop_value(t, left)) return;
    int32_t c;
    if (kinds_comparable(left.kind, t.accumulator.kind)) {
        c = compare_vars(left, t.accumulator);
    } else {
        // Kinds that compare_vars cannot order against each other are both converted to integers
        // and compared as such.
        int32_t l = var_to_int(left), r = var_to_int(t.accumulator);
        c = l < r ? -1 : (l > r ? 1 : 0);
    }
    bool v = relation_holds(op, c);
    finalize_var(left);
    set_var_int(t.accumulator, v ? 1 : 0);
}

void logic(tthread& t, int32_t op) {
    tlocalvar left;
    if (!pop_value(t, left)) return;
    // Both operands have been evaluated by the time this runs, so there is no short circuit here.
    // Code that needs one has to use the conditional jumps.
    bool l = var_to_bool(left), r = var_to_bool(t.accumulator);
    finalize_var(left);
    bool v = op == op_AND ? (l && r) : (op == op_OR ? (l || r) : (l != r));
    set_var_int(t.accumulator, v ? 1 : 0);
}

void list_operation(tthread& t, int32_t op) {
    tlocalvar left;
    if (!pop_value(t, left)) return;
    tvar& a = t.accumulator;
    switch (op) {
    case op_ADD: list_join_front(a, left); break;
    case op_STR: {
        // The left string grows in place when no other value sees more of it,
        // so that s := s & x appends instead of copying s.
        tlocalvar text;
        // Moving left into text, rather than copying it, avoids adding a second holder of the
        // string, which would prevent growth in place.
        if (left.kind == vk_string) move_var(text, left);
        else set_var_text(text, var_to_string(left));
        if (a.kind == vk_string) {
            string_append(text, a.str->bytes, a.small);
        } else {
            std::string right = var_to_string(a);
            // String lengths are held in 32-bit signed integers, so a longer text would turn
            // negative in the cast below.
            if (right.size() > 0x7fffffffu) throw Error("Out of memory");
            string_append(text, right.data(), static_cast<int32_t>(right.size()));
        }
        move_var(a, text);
        break;
    }
    case op_IN: set_var_int(a, var_in_list(left, a) ? 1 : 0); break;
    case op_UNION: list_union(left, a); break;
    case op_ISECT: list_intersection(left, a); break;
    case op_DIFF: list_difference(left, a); break;
    default: break;
    }
    // The left operand is released here, so an operation must have placed its result in the
    // accumulator before this point.
    finalize_var(left);
}

// The loop variable reference and the limit or list below the stack top.
bool loop_entries(tthread& t, tvar*& ref, tvar*& top) {
    if (t.value_count < 2) {
        stop_thread(t, "value stack empty");
        return false;
    }
    // Neither entry is popped, because the loop instructions find the same two entries again on
    // the next turn.
    top = &t.value_stack[t.value_count - 1];
    ref = &t.value_stack[t.value_count - 2];
    if (ref->kind != vk_ref) {
        runtime_error_text(&t, "cannot read address, instruction ignored");
        // A 0 in the accumulator is also what a finished loop reports, so a conditional jump on it
        // treats the loop as over.
        set_var_int(t.accumulator, 0);
        return false;
    }
    return true;
}

// Consumes the list on the value stack from the front, one item a turn. With {4, 9} the variable
// gets 4, then 9, each with 1 in the accumulator; the third turn finds the list empty, leaves the
// variable alone and reports 0.
void for_in(tthread& t) {
    tvar *ref, *list;
    if (!loop_entries(t, ref, list)) return;
    var_make_list(*list);
    if (list->small == 0) {
        set_var_int(t.accumulator, 0);
        return;
    }
    // The item is copied out before list_pop_front removes it from the list that holds it.
    store_through(t, *ref, list_items(*list)[0]);
    if (!t.active) return;
    list_pop_front(*list);
    set_var_int(t.accumulator, 1);
}

// Steps the variable first and tests it afterwards, so it has to start one step before the first
// wanted value. Counting up from 0 with limit 3 gives 1, 2 and 3 with result 1, then stores 4 with
// result 0.
void for_to(tthread& t, bool up) {
    tvar *ref, *limit;
    if (!loop_entries(t, ref, limit)) return;
    tlocalvar current;
    if (ref->area == area_kv) {
        copy_var(current, get_game_variable(ref->small));
    } else if (tvar* slot = variable_slot(t, ref->area, ref->small, ref->frame)) {
        copy_var(current, *slot);
    } else {
        return;
    }
    int32_t v = up ? wrap_add(var_to_int(current), 1) : wrap_sub(var_to_int(current), 1);
    finalize_var(current);
    set_var_int(t.accumulator, v);
    store_through(t, *ref, t.accumulator);
    int32_t l = var_to_int(*limit);
    set_var_int(t.accumulator, (up ? l >= v : v >= l) ? 1 : 0);
}

// Pushes a frame of x + 3 integers: the return position, x display entries, the parameter base and
// x itself. ret removes them in the opposite order, and variable_slot counts back from the top, so
// the layout must change in all of these places together.
void call(tthread& t, int32_t target, int32_t x, int32_t u) {
    // x is limited before it enters the sum, because || evaluates left to right and the sum could
    // otherwise overflow.
    if (x < 0 || u < 0 || u > t.param_count || x > kThreadStackSize ||
        t.int_count + x + 3 > kThreadStackSize) {
        stop_thread(t, "call frame outside the stacks");
        return;
    }
    int32_t from = t.int_count - 1 - x; // the caller's display and frame base
    // The new entries go above the old top, so the display entries they copy
    // (all below the top) stay as they were while being read.
    int32_t* entries = t.int_stack + t.int_count;
    int32_t n = 0;
    // step has already moved code_position past the operands of the call, so this is the
    // instruction to resume at.
    entries[n++] = t.code_position;
    for (int32_t j = 0; j < x; ++j) {
        int32_t s = from + j;
        // The copied range ends at the caller's own base. When the caller has no frame of its own,
        // the positions fall below the stack and 0 is stored, which is the base of the outermost
        // locals.
        entries[n++] = s >= 0 && s < t.int_count ? t.int_stack[s] : 0;
    }
    // The last u pushed parameters become the callee's first locals. With param_count 5 and u 2
    // the base is 3, so local 1 is param_stack[3] and local 2 is param_stack[4].
    entries[n++] = t.param_count - u;
    entries[n++] = x;
    t.int_count += n;
    t.code_position = target;
}

inline void ret(tthread& t) {
    int32_t x = 0, base = 0, position = 0;
    if (!pop_int(t, x) || !pop_int(t, base)) return;
    // The bound on x leaves at least one entry below the display, namely the return position
    // popped further down.
    if (base < 0 || base > t.param_count || x < 0 || x > t.int_count - 1) {
        stop_thread(t, "return frame outside the stacks");
        return;
    }
    // Releases arguments and locals alike, since both lie above the base. The accumulator is not
    // touched, so a result left there reaches the caller.
    for (int32_t i = base; i < t.param_count; ++i) finalize_var(t.param_stack[i]);
    t.param_count = base;
    t.int_count -= x;
    if (!pop_int(t, position)) return;
    // The position needs no range check here, as step tests it before fetching the next
    // instruction.
    t.code_position = position;
}

void call_builtin(tthread& t, int32_t k) {
    // The accumulator doubles as the result slot, so the old value is released before the function
    // writes to it.
    finalize_var(t.accumulator);
    int32_t n = BuiltinArgCount(k);
    if (n > t.param_count) {
        stop_thread(t, "parameter stack holds too few arguments");
        return;
    }
    try {
        CallBuiltin(k, t.accumulator, t);
    } catch (const Error& e) {
        throw Error(std::string("SAIL function \"") + BuiltinName(k) + "\" : " + e.what());
    }
    // The function receives the whole thread and may have changed param_count, so the count is
    // limited again before popping.
    int32_t count = n < t.param_count ? n : t.param_count;
    for (int32_t i = 0; i < count; ++i) finalize_var(t.param_stack[--t.param_count]);
}

} // namespace

namespace {

// One instruction; inlined into the stepping loop.
[[gnu::always_inline]] inline void step(tthread& t) {
    current_thread = &t;
    int32_t pos = t.code_position;
    if (pos < 0 || pos >= code_count) {
        stop_outside_program(t, pos);
        return;
    }
    int32_t op = static_cast<int32_t>(code_buffer[pos]);
    int32_t words = OperandWords(op);
    // Written as a subtraction on the known-good side: pos is already below code_count, so nothing
    // can overflow.
    if (words > code_count - pos - 1) {
        stop_past_end(t, pos);
        return;
    }
    const uint32_t* operand = code_buffer + pos + 1;
    auto arg = [operand](int i) { return static_cast<int32_t>(operand[i]); };
    // Advanced before the instruction runs, so that jumps can simply overwrite it and calls can
    // save it as the return position.
    t.code_position = pos + 1 + words;
    tvar& a = t.accumulator;

    switch (op) {
    case op_IFFALSE:
        // Jump targets are absolute positions, checked at the next fetch. The accumulator keeps
        // the tested value, so later code can still use it.
        if (var_to_int(a) == 0) t.code_position = arg(0);
        break;
    case op_IFTRUE:
        if (var_to_int(a) != 0) t.code_position = arg(0);
        break;
    case op_GO: t.code_position = arg(0); break;
    case op_ENABLE:
        // A thread may have no trigger, and then the instructions on its own trigger do nothing.
        if (t.trigger) t.trigger->enabled = true;
        break;
    case op_DISABLE:
        if (t.trigger) t.trigger->enabled = false;
        break;
    case op_ENABLE_MARKED: set_marked(var_to_int(a), true); break;
    case op_DISABLE_MARKED: set_marked(var_to_int(a), false); break;
    case op_MARK:
        if (t.trigger) t.trigger->mark = var_to_int(a);
        break;
    case op_SYNC: t.sync = true; break;
    case op_ASYNC: t.sync = false; break;
    case op_PLUS:
        if (tvar* l = pop_int_pair(t)) a.small = wrap_add(l->small, a.small);
        else arithmetic(t, op);
        break;
    case op_MINUS:
        if (tvar* l = pop_int_pair(t)) a.small = wrap_sub(l->small, a.small);
        else arithmetic(t, op);
        break;
    case op_MUL:
        if (tvar* l = pop_int_pair(t)) a.small = wrap_mul(l->small, a.small);
        else arithmetic(t, op);
        break;
    case op_NEG: set_var_int(a, wrap_sub(0, var_to_int(a))); break;
    case op_DIV:
    case op_MOD:
        // Repeats the tests of pop_int_pair so that its result cannot be null below. Divisors 0
        // and -1 go to integer_division, which handles them separately.
        if (a.kind == vk_int && a.small != 0 && a.small != -1 && t.value_count > 0 &&
            t.value_stack[t.value_count - 1].kind == vk_int) {
            tvar* l = pop_int_pair(t);
            a.small = op == op_DIV ? l->small / a.small : l->small % a.small;
        } else {
            integer_division(t, op == op_MOD);
        }
        break;
    case op_DIVREAL: {
        // Integers are converted as well, so 7 / 2 gives 3.5 here, while op_DIV gives 3.
        double d = var_to_real(a);
        tlocalvar left;
        if (!pop_value(t, left)) break;
        double l = var_to_real(left);
        finalize_var(left);
        if (d == 0.0) {
            runtime_error_text(&t, "division by zero (/), result counts as 0.0");
            set_var_real(a, 0.0);
        } else {
            set_var_real(a, l / d);
        }
        break;
    }
    case op_INC: set_var_int(a, wrap_add(var_to_int(a), 1)); break;
    case op_DEC: set_var_int(a, wrap_sub(var_to_int(a), 1)); break;
    case op_EQUAL:
    case op_LESS:
    case op_LESSEQUAL:
    case op_GREATER:
    case op_GREATEREQUAL:
    case op_NONEQUAL:
        if (tvar* l = pop_int_pair(t)) {
            int32_t x = l->small, y = a.small;
            a.small = relation_holds(op, x < y ? -1 : (x > y ? 1 : 0)) ? 1 : 0;
        } else {
            comparison(t, op);
        }
        break;
    case op_AND:
    case op_OR:
    case op_XOR: logic(t, op); break;
    case op_NOT: set_var_int(a, var_to_bool(a) ? 0 : 1); break;
    case op_EMPTY: set_var_empty_list(a); break;
    // Each popped value goes to the front, so elements pushed in source order end up in that
    // order. After pushing 1, 2 and 3, op_EMPTY and three op_LIST build {3}, {2, 3} and {1, 2, 3}.
    case op_LIST: {
        tvar v;
        if (!pop_value(t, v)) break;
        try {
            list_push_front_moved(a, v); // the popped value moves into the list
        } catch (...) {
            // Until the push succeeds the popped value is held only by v, so it has to be released
            // before the exception goes on.
            finalize_var(v);
            throw;
        }
        break;
    }
    case op_ADD:
    case op_STR:
    case op_IN:
    case op_UNION:
    case op_ISECT:
    case op_DIFF: list_operation(t, op); break;
    case op_ARRAY: {
        int32_t i = var_to_int(a);
        tlocalvar left;
        if (!pop_value(t, left)) break;
        var_make_list(left);
        int32_t index = i > 1 ? i - 1 : 0; // an index of 1 or less selects element 1
        // Past the end the result is 0 without an error: index 3 of {5, 6} yields 0. The element
        // is copied out because left, which owns it, is released just after.
        if (index < left.small) copy_var(a, list_items(left)[index]);
        else set_var_int(a, 0);
        finalize_var(left);
        break;
    }
    case op_DOUBLE:
        if (t.value_count <= 0) {
            stop_thread(t, "value stack empty");
        } else if (room_on_value_stack(t)) {
            // The slot above the top holds nothing to release, hence the copy without finalizing.
            // The count rises only after the copy has succeeded.
            copy_var_without_finalizing(t.value_stack[t.value_count], t.value_stack[t.value_count - 1]);
            ++t.value_count;
        }
        break;
    case op_PUSH:
        if (room_on_value_stack(t)) {
            // Moves the value instead of copying it, so the accumulator is empty afterwards.
            // op_PPUSH differs in that it copies and leaves the accumulator as it was.
            t.value_stack[t.value_count++] = a;
            a.kind = vk_none;
        }
        break;
    case op_POP: {
        tvar v;
        if (pop_value(t, v)) {
            // Released only after a successful pop, so an empty stack leaves the accumulator
            // intact.
            finalize_var(a);
            a = v;
        }
        break;
    }
    case op_FOR_IN: for_in(t); break;
    case op_FOR_TO: for_to(t, true); break;
    case op_FOR_DOWNTO: for_to(t, false); break;
    case op_PPUSH:
        if (t.param_count >= kThreadStackSize) {
            stop_thread(t, "parameter stack full");
        } else {
            tvar& slot = t.param_stack[t.param_count++];
            if (a.kind < vk_string) slot = a; // scalars own nothing
            else copy_var_without_finalizing(slot, a);
        }
        break;
    case op_PPOPN: {
        int32_t n = arg(0);
        if (n > t.param_count) {
            stop_thread(t, "parameter stack holds fewer than ", n, " entries");
            break;
        }
        for (int32_t i = 0; i < n; ++i) finalize_var(t.param_stack[--t.param_count]);
        break;
    }
    case op_LD_GLOB:
    case op_LD_EXP:
    case op_LD_LOC: {
        int32_t area = op == op_LD_GLOB ? area_global : (op == op_LD_EXP ? area_export : area_module);
        if (tvar* slot = variable_slot(t, area, arg(0))) copy_var(a, *slot);
        break;
    }
    case op_LD_KVVAR: copy_var(a, get_game_variable(arg(0))); break;
    case op_LD_VAR:
        // Negative areas select the variable tables in variable_slot, so a negative level must not
        // get that far.
        if (arg(0) < 0) {
            stop_at_level(t, arg(0));
        } else if (tvar* slot = variable_slot(t, arg(0), arg(1))) {
            copy_var(a, *slot);
        }
        break;
    case op_LD_FROM_GLOB:
    case op_LD_FROM_EXP:
    case op_LD_FROM_LOC:
    case op_LD_FROM_VAR: {
        tvar* slot;
        if (op == op_LD_FROM_VAR && arg(0) < 0) {
            stop_at_level(t, arg(0));
            break;
        }
        if (op == op_LD_FROM_VAR) slot = variable_slot(t, arg(0), arg(1));
        else slot = variable_slot(t, op == op_LD_FROM_GLOB ? area_global : (op == op_LD_FROM_EXP ? area_export : area_module), arg(0));
        if (!slot) break;
        // Follows one reference only: if the variable it names holds a reference too, that
        // reference is what lands in the accumulator.
        if (slot->kind == vk_ref) {
            tvar ref = *slot; // references own nothing
            load_through(t, ref);
        } else {
            runtime_error_text(&t, "cannot use address, result set to 0");
            set_var_int(a, 0);
        }
        break;
    }
    case op_LD_FROM_KVVAR: throw Error("Unexpected instruction LD_FROM_KVVAR");
    case op_LD_ADDR_GLOB: set_var_ref(a, area_global, arg(0)); break;
    case op_LD_ADDR_EXP: set_var_ref(a, area_export, arg(0)); break;
    case op_LD_ADDR_LOC: set_var_ref(a, area_module, arg(0)); break;
    case op_LD_ADDR_KVVAR: set_var_ref(a, area_kv, arg(0)); break;
    case op_LD_ADDR_VAR: {
        int32_t level = arg(0);
        // The level is kept in the reference's signed 8-bit area field, where negative values mean
        // tables, which leaves 0 to 127.
        if (level < 0 || level > 127) {
            stop_at_level(t, level);
            break;
        }
        // The reference keeps the frame it was made in, so that a callee
        // given a caller's local as a var parameter reaches that local.
        int32_t base = 0;
        // Without any call frame the base stays 0, matching the way variable_slot numbers
        // outermost locals from the bottom of the parameter stack.
        if (t.int_count > 0) {
            int32_t bi = t.int_count - 2 - level;
            if (bi < 0) {
                stop_at_level(t, level);
                break;
            }
            base = t.int_stack[bi];
        }
        // An owned string or list must be released before the fields that describe it are
        // overwritten.
        if (a.kind >= vk_string) release_owned(a);
        a.kind = vk_ref;
        a.area = static_cast<int8_t>(level);
        a.small = arg(1);
        a.frame = static_cast<int64_t>(base) + 1;
        break;
    }
    case op_ST_TO_ADDR: {
        if (t.value_count > 0) {
            // A local of a known frame: the store needs no lookup.
            tvar& top = t.value_stack[t.value_count - 1];
            if (top.kind == vk_ref && top.area >= 0 && top.frame > 0) {
                int64_t index = top.frame - 1 + top.small - 1;
                // An index outside the parameter stack falls through with the reference still on
                // the stack, so the general path below pops it and reports the error.
                if (index >= 0 && index < t.param_count) {
                    --t.value_count;
                    top.kind = vk_none;
                    copy_var(t.param_stack[index], a);
                    break;
                }
            }
        }
        tlocalvar r;
        if (!pop_value(t, r)) break;
        // The accumulator is only copied from, so the stored value stays available after the
        // assignment.
        if (r.kind == vk_ref) store_through(t, r, a);
        else runtime_error_text(&t, "cannot read address, instruction ignored");
        finalize_var(r);
        break;
    }
    case op_LD_INT: set_var_int(a, arg(0)); break;
    case op_LD_REAL: {
        // The low word comes first. For 1.0 the operands are 0 and 0x3FF00000, joined to
        // 0x3FF0000000000000 and then copied bit for bit into the double.
        uint64_t bits = static_cast<uint64_t>(operand[0]) | (static_cast<uint64_t>(operand[1]) << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        set_var_real(a, d);
        break;
    }
    case op_LD_STRING: {
        int32_t k = arg(0);
        // String constants are numbered from 1, so entry 0 is refused like any number past the
        // end.
        if (k < 1 || static_cast<size_t>(k) >= string_table.size()) {
            stop_thread(t, "string constant ", k, " outside the string table");
            break;
        }
        set_var_string(a, datstr_copy(string_table[static_cast<size_t>(k)]));
        break;
    }
    case op_CALL_KV: call_builtin(t, arg(0)); break;
    case op_CALL: call(t, arg(0), arg(1), arg(2)); break;
    case op_RET: ret(t); break;
    case op_END: t.active = false; break;
    case op_NOP:
    case op_NOP2:
    case op_NOP3:
    case op_NOP4:
    case op_NOP5:
    case op_NOP6: break;
    default:
        // The thread stays active and continues after the operand words already skipped above.
        unknown_instruction(t, op);
        break;
    }
}

} // namespace

// Runs one instruction without looking at active or wait_kind, so the caller has to test them.
void execute_instruction(tthread& t) { step(t); }

int64_t run_thread_steps(tthread& thread, int64_t max_steps) {
    // The decoded form runs while the count is far from its limit; the
    // stepper takes what it leaves, one instruction at a time.
    int64_t steps = run_decoded(thread, max_steps);
    // Both parts share one count, so the return value covers decoded and stepped instructions
    // together. An instruction that stops the thread or makes it wait is still counted.
    while (thread.active && thread.wait_kind == 0 && steps < max_steps) {
        step(thread);
        ++steps;
    }
    return steps;
}

} // namespace korv
