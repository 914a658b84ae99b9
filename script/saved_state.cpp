// sail.txt: the script machine in saved games.
#include "script/saved_state.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"
#include "script/runtime.h"
#include "script/scopes.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "script/unit_tags.h"

namespace korv {

// Turns the state of the script machine into lines of text and reads such text back. The write
// functions append to one string; TStateReader splits a text into lines and hands them out in
// order, and the read functions take the lines their writers produced. SAIL_load_state_text
// dispatches on the section keys and passes over a line it does not know. INST has to come before
// THREADS, because threads are restored only after the instruction sums have matched. Malformed
// input goes through TStateReader::Fail, after which the loader recycles the threads and passes
// the error on.
const char* const kIncompatibleScriptMessage =
    "Saved game will load, but mission script will NOT RUN. Reason: this version of the game contains different "
    "mission script, incompatible with your saved game.";

namespace {

// Deeper lists than the script machine can build are a damaged file.
constexpr int32_t kMaxSavedListDepth = 1000;
constexpr size_t kMaxStateFileBytes = size_t{1} << 30;
// More threads than a mission could start are a damaged file, not a reason
// to take the memory of thousands of thread records.
constexpr int32_t kMaxSavedThreads = 4096;

// --- Writing ---

std::string real_line(double d) {
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // which fits easily in 64 characters.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, res.ptr);
    // 2.0 comes out as "2" and is written "2.0"; 1e20 comes out as "1e+20" and is written
    // "1e+20.0", a form that TStateReader::Real has to accept.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// Tells whether a string would break the one-line form. A backslash alone does not count, because
// the quoted form is read back byte for byte. The length is tested first, so an empty string's
// bytes are not touched.
bool needs_escape(const tvar& v) {
    size_t n = static_cast<size_t>(v.small);
    return n > 0 && (std::memchr(v.str->bytes, '\n', n) || std::memchr(v.str->bytes, '\r', n));
}

// The first character of a line gives the kind, and TStateReader::Value switches on it. A list
// holding 5 and "ab" becomes the four lines l2, i5, "ab and ], with nested lists written by
// recursion.
void write_value(std::string& out, const tvar& v) {
    switch (v.kind) {
    case vk_int: out += "i" + std::to_string(v.small) + "\n"; break;
    case vk_real: out += "r" + real_line(v.real) + "\n"; break;
    case vk_ref:
        out += "a" + std::to_string(v.area) + " " + std::to_string(v.small);
        // The third number appears only for a frame other than 0, as in "a3 7 12" against "a3 7".
        // The reader refuses a third number behind a negative area, so the two conditions have to
        // stay in step.
        if (v.area >= 0 && v.frame != 0) out += " " + std::to_string(v.frame);
        out += "\n";
        break;
    case vk_string:
        if (needs_escape(v)) {
            // A string holding a line break: "s" and the bytes with \, line
            // feed and carriage return written as \\, \n and \r.
            out += "s";
            // Backslashes are doubled in this form because Unescape takes each one as the start of
            // a pair.
            for (int32_t i = 0; i < v.small; ++i) {
                char c = v.str->bytes[i];
                if (c == '\\') out += "\\\\";
                else if (c == '\n') out += "\\n";
                else if (c == '\r') out += "\\r";
                else out += c;
            }
            out += "\n";
        } else {
            out += "\"" + var_to_string(v) + "\n";
        }
        break;
    case vk_list: {
        // The count goes first so that the reader can check it against the lines left; the closing
        // bracket then confirms that the elements ended where expected.
        out += "l" + std::to_string(v.small) + "\n";
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) write_value(out, items[i]);
        out += "]\n";
        break;
    }
    default: out += "-\n"; break;
    }
}

// Variables are stored by name, so a program whose indexes have moved still finds its values. The
// identifiers are collected first because the count line must equal the number of name and value
// pairs that follow. Index 0 is left out, as declare_identifier numbers variables from 1.
void write_scope(std::string& out, const char* keyword, const tscope* scope, const std::vector<tvar>& vars) {
    std::vector<const tident*> ids;
    if (scope)
        for (const auto& id : scope->identifiers)
            if (id->kind == ident_variable && id->index >= 1 && static_cast<size_t>(id->index) < vars.size())
                ids.push_back(id.get());
    out += std::string(keyword) + "\n" + std::to_string(ids.size()) + "\n";
    for (const tident* id : ids) {
        out += id->name + "\n";
        write_value(out, vars[static_cast<size_t>(id->index)]);
    }
}

// The two sums are written as signed numbers, so 4294967295 appears as -1; sums_match compares
// them modulo 2^32 and accepts either spelling.
std::string sums_line(const tcodesums& s) {
    return std::to_string(s.count) + " " + std::to_string(static_cast<int32_t>(s.plain)) + " " +
           std::to_string(static_cast<int32_t>(s.weighted)) + "\n";
}

// REG has to precede the three stacks, because its line holds the counts that tell read_thread how
// many entries to take. BREAKED and EXCLUSIVE are written only for the thread that the matching
// global points to.
void write_thread(std::string& out, const tthread& t) {
    out += "THREAD\n";
    if (&t == resume_thread) out += "BREAKED\n";
    if (&t == exclusive_thread) out += "EXCLUSIVE\n";
    out += "REG\n";
    write_value(out, t.accumulator);
    out += std::to_string(t.code_position) + " " + std::to_string(t.param_count) + " " +
           std::to_string(t.value_count) + " " + std::to_string(t.int_count) + "\n";
    out += "PSTACK\n";
    for (int32_t i = 0; i < t.param_count; ++i) write_value(out, t.param_stack[i]);
    out += "ESTACK\n";
    for (int32_t i = 0; i < t.value_count; ++i) write_value(out, t.value_stack[i]);
    out += "CSTACK\n";
    // An empty stack writes no line at all, and the reader makes the same test. Without it, the
    // reader would take the SYNC or ASYNC line for numbers.
    if (t.int_count > 0) {
        for (int32_t i = 0; i < t.int_count; ++i) out += " " + std::to_string(t.int_stack[i]);
        out += "\n";
    }
    out += t.sync ? "SYNC\n" : "ASYNC\n";
    int32_t k = 0;
    // Both sides can be null when the program has no such block, so the second test keeps a thread
    // without a trigger from being saved as -1; the next line does the same for -2.
    if (t.trigger == starting_block.get() && t.trigger) k = -1;
    else if (t.trigger == final_block.get() && t.trigger) k = -2;
    else k = timed_trigger_number(t.trigger);
    out += "TRIGGER\n" + std::to_string(k) + "\n";
    // An event trigger is saved as number 0 followed by its slot: for slot 3 the lines are
    // TRIGGER, 0, EVENT, 3. The order matters, since reading the 0 clears the trigger and EVENT
    // then sets it.
    for (int32_t e = 1; e <= kEventSlots && t.trigger && k == 0; ++e) {
        if (event_triggers[e].get() == t.trigger) out += "EVENT\n" + std::to_string(e) + "\n";
    }
    out += "WAITING\n" + std::to_string(t.wait_kind) + "\n";
    // Only the fields that the wait kind uses are written, and read_thread picks them by the same
    // kinds. A new kind needs a case in both places and a wider range check there.
    switch (t.wait_kind) {
    case 1:
    case 5: out += std::to_string(t.wait_counter) + "\n"; break;
    case 2:
    case 4: out += std::to_string(t.wait_handle) + "\n"; break;
    case 3: out += std::to_string(t.wait_counter) + " " + std::to_string(t.wait_handle) + "\n"; break;
    default: break;
    }
}

// --- Reading ---

class TStateReader {
public:
    // Splits the text without copying it. A carriage return before the line feed is dropped, an
    // empty line in the middle is kept, and a line feed at the very end adds no further line.
    explicit TStateReader(const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            size_t stop = end;
            if (stop > start && text[stop - 1] == '\r') --stop;
            lines_.emplace_back(text.data() + start, stop - start);
            start = end + 1;
        }
    }
    bool AtEnd() const { return pos_ >= lines_.size(); }
    // Must not be called at the end of the text; callers test AtEnd first.
    std::string_view Peek() const { return lines_[pos_]; }
    size_t LinesLeft() const { return lines_.size() - pos_; }
    std::string_view Next() {
        if (AtEnd()) Fail("the file ends too early");
        return lines_[pos_++];
    }
    [[noreturn]] void Fail(const std::string& what) const {
        size_t line = pos_ > 0 ? (pos_ <= lines_.size() ? pos_ : lines_.size()) : 1;
        throw Error("sail.txt line " + std::to_string(line) + ": " + what);
    }
    // The numbers of a line separated by blanks; exactly count of them, or at
    // least one when count is 0.
    std::vector<int64_t> Numbers(std::string_view line, size_t count, int64_t lo, int64_t hi) {
        std::vector<int64_t> out;
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end) {
            while (p < end && *p == ' ') ++p;
            if (p == end) break;
            int64_t v = 0;
            auto res = std::from_chars(p, end, v);
            // A number must end at a blank or at the end of the line, so "12x" is refused.
            // from_chars also reports a number too large for 64 bits as an error, which ends up
            // here too.
            if (res.ec != std::errc() || (res.ptr != end && *res.ptr != ' ')) Fail("malformed number '" + std::string(line) + "'");
            if (v < lo || v > hi) Fail("number " + std::to_string(v) + " out of range");
            out.push_back(v);
            p = res.ptr;
        }
        if ((count > 0 && out.size() != count) || out.empty()) Fail("expected " + std::to_string(count) + " numbers");
        return out;
    }
    int64_t Number(int64_t lo, int64_t hi) { return Numbers(Next(), 1, lo, hi)[0]; }
    // Looks at the next line without taking it, for values that a file may leave out. A minus sign
    // counts only with a digit behind it, so the value line "-" is not a number.
    bool PeekIsNumber() const {
        if (AtEnd()) return false;
        std::string_view l = Peek();
        size_t i = 0;
        if (i < l.size() && l[i] == '-') ++i;
        return i < l.size() && l[i] >= '0' && l[i] <= '9';
    }

    // Replaces v with the value on the next line, and for a list on all lines up to its closing
    // bracket. The old content is released first, so v can be a slot in use. If a list fails
    // midway, v keeps the elements read so far and its owner still has to finalize it.
    void Value(tvar& v, int32_t depth = 0) {
        finalize_var(v);
        std::string_view line = Next();
        if (line.empty()) return; // an empty line reads as none
        std::string_view body = line.substr(1);
        switch (line[0]) {
        case '-': break;
        case 'i': set_var_int(v, static_cast<int32_t>(Numbers(body, 1, INT32_MIN, INT32_MAX)[0])); break;
        case 'r': set_var_real(v, Real(body)); break;
        case 'a': {
            // The full 64-bit range is allowed at first because the three numbers have different
            // limits, which the test below applies one by one.
            std::vector<int64_t> n = Numbers(body, 0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
            if (n.size() < 2 || n.size() > 3 || n[0] < area_kv || n[0] > 127 || n[1] < INT32_MIN || n[1] > INT32_MAX ||
                (n.size() == 3 && (n[0] < 0 || n[2] < 0 || n[2] > INT32_MAX)))
                Fail("malformed reference '" + std::string(line) + "'");
            set_var_ref(v, static_cast<int8_t>(n[0]), static_cast<int32_t>(n[1]));
            if (n.size() == 3) v.frame = n[2];
            break;
        }
        case '"': set_var_text(v, std::string(body)); break;
        case 's': set_var_text(v, Unescape(body)); break;
        case 'l': {
            // The outermost list has depth 0, so 1000 lists inside one another are read and the
            // next one fails. This bounds the recursion however long the file is.
            if (depth >= kMaxSavedListDepth) Fail("lists nested too deeply");
            int64_t count = Numbers(body, 1, 0, INT32_MAX)[0];
            // Each element takes at least one line, so a count above the lines left cannot be met
            // and is refused before any element is read.
            if (static_cast<size_t>(count) > LinesLeft()) Fail("list count " + std::to_string(count) + " beyond the file");
            set_var_empty_list(v);
            for (int64_t i = 0; i < count; ++i) {
                tvar element;
                // On failure the half-read element is not yet in the list and nobody else would
                // release it.
                try {
                    Value(element, depth + 1);
                } catch (...) {
                    finalize_var(element);
                    throw;
                }
                list_push_back_moved(v, element);
            }
            if (Next() != "]") Fail("']' expected");
            break;
        }
        default: break; // another first character leaves the value none
        }
    }

private:
    double Real(std::string_view text) {
        double d = 0;
        const char* end = text.data() + text.size();
        auto res = std::from_chars(text.data(), end, d);
        // The older form appends ".0" behind an exponent ("1E20.0").
        if (res.ec != std::errc() || !(res.ptr == end || std::string_view(res.ptr, static_cast<size_t>(end - res.ptr)) == ".0"))
            Fail("malformed real '" + std::string(text) + "'");
        return d;
    }
    std::string Unescape(std::string_view body) {
        std::string s;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] != '\\') {
                s += body[i];
                continue;
            }
            // The character behind a backslash is taken here as well, so a doubled backslash gives
            // one and is not read as the start of another pair. A backslash at the end of the line
            // has no partner and fails.
            if (++i >= body.size()) Fail("malformed string");
            char c = body[i];
            s += c == 'n' ? '\n' : (c == 'r' ? '\r' : c);
        }
        return s;
    }

    // Views into the text being read, which outlives the reader.
    std::vector<std::string_view> lines_;
    // Index of the next line to hand out. It only grows, so no line is read twice.
    size_t pos_ = 0;
};

// The counterpart of write_scope. Names are looked up in the running program, and variables
// missing from the file keep the value they have.
void read_scope(TStateReader& r, const tscope* scope, std::vector<tvar>& vars) {
    int64_t n = r.Number(0, INT32_MAX);
    if (static_cast<size_t>(n) > r.LinesLeft()) r.Fail("variable count beyond the file");
    for (int64_t i = 0; i < n; ++i) {
        const std::string_view name = r.Next();
        tident* id = scope ? scope->by_name.find(name) : nullptr;
        if (id && id->kind != ident_variable) id = nullptr;
        if (id && id->index >= 1 && static_cast<size_t>(id->index) < vars.size()) {
            r.Value(vars[static_cast<size_t>(id->index)]);
        } else {
            // A value whose name is unknown, or is no longer a variable, must still be read, since
            // it can span many lines and the next name follows it.
            tlocalvar dropped;
            r.Value(dropped);
        }
    }
}

bool sums_match(TStateReader& r, const tcodesums& s) {
    // The range covers signed and unsigned 32-bit spellings; the casts below bring both to the
    // same bits, so -1 and 4294967295 compare equal.
    std::vector<int64_t> n = r.Numbers(r.Next(), 3, INT32_MIN, UINT32_MAX);
    return static_cast<uint32_t>(n[0]) == static_cast<uint32_t>(s.count) && static_cast<uint32_t>(n[1]) == s.plain &&
           static_cast<uint32_t>(n[2]) == s.weighted;
}

bool is_record_end(std::string_view line) { return line == "THREAD" || line == "END_OF_THREADS"; }

// Reads one record up to the next THREAD or END_OF_THREADS line, which it leaves for the caller.
// Lines with an unknown key are passed over. The thread is already in the machine's list, so on an
// error the caller has to recycle it.
void read_thread(TStateReader& r, tthread& t) {
    bool have_reg = false;
    while (!r.AtEnd() && !is_record_end(r.Peek())) {
        std::string_view key = r.Next();
        if (key == "BREAKED") {
            resume_thread = &t;
        } else if (key == "EXCLUSIVE") {
            exclusive_thread = &t;
        } else if (key == "REG") {
            // The wait is held across clear_thread, so a WAITING line that came before REG still
            // counts.
            uint8_t kind = t.wait_kind;
            int32_t counter = t.wait_counter, handle = t.wait_handle;
            clear_thread(t); // a second REG line replaces the first
            t.wait_kind = kind, t.wait_counter = counter, t.wait_handle = handle;
            r.Value(t.accumulator);
            std::vector<int64_t> n = r.Numbers(r.Next(), 4, INT32_MIN, INT32_MAX);
            // The counts are checked before they are stored, because the loops for PSTACK, ESTACK
            // and CSTACK write that many entries into arrays of fixed size. A full stack, equal to
            // kThreadStackSize, is allowed.
            for (int i = 1; i < 4; ++i)
                if (n[i] < 0 || n[i] > kThreadStackSize) r.Fail("stack count " + std::to_string(n[i]) + " outside the stacks");
            // The position must name an existing instruction; with code_count 100, 99 is the last
            // one accepted.
            if (n[0] < 0 || n[0] >= code_count) r.Fail("code position " + std::to_string(n[0]) + " outside the program");
            t.active = true;
            t.code_position = static_cast<int32_t>(n[0]);
            t.param_count = static_cast<int32_t>(n[1]);
            t.value_count = static_cast<int32_t>(n[2]);
            t.int_count = static_cast<int32_t>(n[3]);
            have_reg = true;
        } else if (key == "PSTACK" || key == "ESTACK") {
            // Without REG the counts are not yet known, so the number of values to read would be
            // wrong.
            if (!have_reg) r.Fail(std::string(key) + " before REG");
            bool params = key == "PSTACK";
            int32_t count = params ? t.param_count : t.value_count;
            tvar* stack = params ? t.param_stack : t.value_stack;
            for (int32_t i = 0; i < count; ++i) r.Value(stack[i]);
        } else if (key == "CSTACK") {
            if (!have_reg) r.Fail("CSTACK before REG");
            if (t.int_count > 0) {
                std::vector<int64_t> n = r.Numbers(r.Next(), static_cast<size_t>(t.int_count), INT32_MIN, INT32_MAX);
                for (int32_t i = 0; i < t.int_count; ++i) t.int_stack[i] = static_cast<int32_t>(n[static_cast<size_t>(i)]);
            }
        } else if (key == "SYNC" || key == "ASYNC") {
            t.sync = key == "SYNC";
        } else if (key == "TRIGGER") {
            // Timed triggers count from 1 in the file and from 0 in the vector, so 1 gives
            // timed_triggers[0].
            int64_t k = r.Number(INT32_MIN, INT32_MAX);
            if (k == -1) t.trigger = starting_block.get();
            else if (k == -2) t.trigger = final_block.get();
            else if (k >= 1 && k <= static_cast<int64_t>(timed_triggers.size())) t.trigger = timed_triggers[static_cast<size_t>(k - 1)].get();
            else if (k == 0) t.trigger = nullptr;
            else r.Fail("trigger " + std::to_string(k) + " beyond the timed triggers");
        } else if (key == "EVENT") {
            int64_t e = r.Number(1, kEventSlots);
            t.trigger = event_triggers[e].get();
        } else if (key == "WAITING") {
            int64_t kind = r.Number(0, 5);
            t.wait_kind = static_cast<uint8_t>(kind);
            // Both fields are cleared first, so the one that this kind does not read, or that an
            // older file leaves out, ends as 0.
            t.wait_counter = 0;
            t.wait_handle = 0;
            if (kind == 1) {
                t.wait_counter = static_cast<int32_t>(r.Number(INT32_MIN, INT32_MAX));
            } else if (kind == 2) {
                t.wait_handle = static_cast<int32_t>(r.Number(INT32_MIN, INT32_MAX));
            } else if (kind == 3) {
                std::vector<int64_t> n = r.Numbers(r.Next(), 2, INT32_MIN, INT32_MAX);
                t.wait_counter = static_cast<int32_t>(n[0]);
                t.wait_handle = static_cast<int32_t>(n[1]);
            } else if ((kind == 4 || kind == 5) && r.PeekIsNumber()) {
                // Files of this version keep the task or the counter; older
                // ones end the wait at the first update.
                int32_t v = static_cast<int32_t>(r.Number(INT32_MIN, INT32_MAX));
                if (kind == 4) t.wait_handle = v;
                else t.wait_counter = v;
            }
        }
    }
    if (!have_reg) r.Fail("thread without REG");
}

} // namespace

void save_value(std::string& out, const tvar& value) { write_value(out, value); }

// Builds the whole text in memory. With no program loaded the single line NOT_COMPILED stands for
// everything, and reading it back clears program_loaded.
std::string SAIL_save_state_text() {
    if (!program_loaded) return "NOT_COMPILED\n";
    std::string out;
    write_scope(out, "GLOBAL", global_scope, global_vars);
    write_scope(out, "EXPORT", export_scope, export_vars);
    write_scope(out, "LOCAL", module_scope, module_vars);
    out += "KV_VAR\n";
    // The values carry neither name nor number: the n-th value belongs to the n-th writable
    // variable. The loader skips the same read-only ones, so a change in which variables are
    // read-only shifts the values of existing files.
    for (int32_t n = 1; n <= kGameVariableCount; ++n)
        if (!game_variable_read_only(n)) write_value(out, get_game_variable(n));
    free_game_variable_result();
    out += "INST\n" + sums_line(code_sums(true));
    out += "CODE\n" + sums_line(code_sums(false));
    out += "TRIGGERS\n";
    // One character per trigger in list order. With no timed triggers the line is empty, but it
    // must still be there because the loader always takes one line after the key.
    for (const auto& t : timed_triggers) out += t->enabled ? '+' : '-';
    out += "\nEVENT_TRIGGERS\n";
    // X keeps the place of an empty slot, so that the character for slot e is at position e - 1.
    for (int32_t e = 1; e <= kEventSlots; ++e) out += !event_triggers[e] ? 'X' : (event_triggers[e]->enabled ? '+' : '-');
    out += "\nTHREADS\n";
    // Inactive records in the list are not saved, so a loaded game does not get them back.
    for (const tthread* t = thread_list; t; t = t->next)
        if (t->active) write_thread(out, *t);
    out += "END_OF_THREADS\nTAGS\n";
    save_tags(out);
    return out;
}

// Sections are applied as they are read. On an error only the threads are dropped; variables,
// flags and tags already set keep their new values.
void SAIL_load_state_text(const std::string& text) {
    TStateReader r(text);
    // BREAKED and EXCLUSIVE appear only where they apply, so both pointers have to start as null,
    // and the threads from before the load have to go.
    resume_thread = nullptr;
    exclusive_thread = nullptr;
    recycle_all_threads();
    bool fingerprint_matched = false;
    try {
        while (!r.AtEnd()) {
            std::string_view key = r.Next();
            if (key == "NOT_COMPILED") {
                program_loaded = false;
                return;
            } else if (key == "GLOBAL") {
                read_scope(r, global_scope, global_vars);
            } else if (key == "EXPORT") {
                read_scope(r, export_scope, export_vars);
            } else if (key == "LOCAL") {
                read_scope(r, module_scope, module_vars);
            } else if (key == "KV_VAR") {
                for (int32_t n = 1; n <= kGameVariableCount; ++n) {
                    if (game_variable_read_only(n)) continue;
                    tlocalvar v;
                    r.Value(v);
                    set_game_variable(n, v);
                }
            } else if (key == "INST") {
                fingerprint_matched = sums_match(r, code_sums(true));
            } else if (key == "CODE") {
                // The line must be taken although its result is not used.
                sums_match(r, code_sums(false)); // read; the instruction sums decide
            } else if (key == "TRIGGERS") {
                std::string_view flags = r.Next();
                bool fits = flags.size() == timed_triggers.size();
                // When the number of flags differs from the number of triggers, the flags cannot
                // be matched up and every timed trigger is enabled. The test of fits comes first
                // and also keeps flags[k] within the line.
                for (size_t k = 0; k < timed_triggers.size(); ++k) timed_triggers[k]->enabled = !fits || flags[k] == '+';
            } else if (key == "EVENT_TRIGGERS") {
                std::string_view flags = r.Next();
                // Only a plus enables a trigger; a minus, an X or a line too short for the slot
                // disables it.
                for (int32_t e = 1; e <= kEventSlots; ++e)
                    if (event_triggers[e]) event_triggers[e]->enabled = static_cast<size_t>(e) <= flags.size() && flags[static_cast<size_t>(e - 1)] == '+';
            } else if (key == "TAGS") {
                clear_tags();
                // The file holds pairs of tag and unit, ended by a tag of 0, while set_tag takes
                // the unit first.
                for (;;) {
                    int64_t tag = r.Number(INT32_MIN, INT32_MAX);
                    if (tag == 0) break;
                    int64_t unit = r.Number(INT32_MIN, INT32_MAX);
                    set_tag(static_cast<int32_t>(unit), static_cast<int32_t>(tag));
                }
            } else if (key == "THREADS") {
                // Stacks and code positions mean something only in the same code. On a mismatch,
                // or when no INST section came before, the message is shown and the records are
                // skipped, but the sections behind them are still read.
                if (!fingerprint_matched) {
                    ScriptRuntimeHooks().ShowQueryDialog(kIncompatibleScriptMessage);
                    while (!r.AtEnd() && r.Next() != "END_OF_THREADS") {
                    }
                    continue;
                }
                int32_t threads = 0;
                while (!r.AtEnd() && r.Peek() != "END_OF_THREADS") {
                    if (r.Next() != "THREAD") continue;
                    if (++threads > kMaxSavedThreads) r.Fail("more than " + std::to_string(kMaxSavedThreads) + " threads");
                    tthread* t = new_thread();
                    // Position 0 is only a start; read_thread insists on a REG line, which sets
                    // the real one.
                    start_thread_at(*t, 0);
                    read_thread(r, *t);
                }
                // Takes the END_OF_THREADS line that the loop only peeked at.
                if (!r.AtEnd()) r.Next();
            }
        }
    } catch (...) {
        recycle_all_threads();
        throw;
    }
    // The saved game is already past its start, so the block must not run again even if the flags
    // would allow it.
    if (starting_block) starting_block->enabled = false;
}

void SAIL_save_state(const std::string& path) {
    std::string error;
    if (!platform::WriteFileAtomic(path, SAIL_save_state_text(), &error)) throw Error("Cannot write " + path + ": " + error);
}

void SAIL_load_state(const std::string& path) {
    std::string text;
    if (!platform::ReadWholeFile(path, kMaxStateFileBytes, text)) throw Error("Cannot read " + path);
    SAIL_load_state_text(text);
}

} // namespace korv
