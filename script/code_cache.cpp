// Reading and writing code.bin.
#include "script/code_cache.h"

#include <memory>
#include <vector>

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/compiler.h"
#include "script/event_table.h"
#include "script/scopes.h"
#include "script/threaded_code.h"
#include "script/trigger.h"
#include "script/verifier.h"

namespace korv {

namespace {

// Turns the compiled program into a byte image and back. The writer and the loader walk the same
// sequence: variable counts, starting and final triggers, timed triggers, event triggers, code
// words, strings and variable names, so a change to one needs the same change in the other.
// Loading frees the current program first, reads the image into a TBinImage and verifies it, and
// only then fills the shared program state. Damaged input is reported by throwing Error, and the
// former program does not come back.
constexpr int32_t kTriggerEntryBytes = 25;
constexpr int32_t kMaxCachedVariables = 65536;

// Holds a reference to the bytes, so the string must outlive the reader.
class TBinReader {
public:
    explicit TBinReader(const std::string& bytes) : bytes_(bytes) {}
    // Comparing with the bytes left, instead of adding n to pos_, cannot overflow; pos_ never
    // passes the end because each advance follows a Need.
    void Need(size_t n) const {
        if (n > bytes_.size() - pos_) throw Error("Unexpected end of file (SAIL_load_bin)");
    }
    size_t Left() const { return bytes_.size() - pos_; }
    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    // Low byte first whatever the host's order: 2C 01 00 00 reads as 300. The cast to uint8_t
    // stops bytes from 0x80 up from being sign-extended into the higher bits.
    int32_t Int() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    std::string Bytes(size_t n) {
        Need(n);
        std::string s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // A count of items of at least item_bytes each that must fit the rest.
    int32_t Count(const char* what, int32_t item_bytes, int32_t limit) {
        int32_t n = Int();
        if (n < 0 || n > limit) throw Error(std::string("Damaged compiled code: ") + what + " count " + std::to_string(n));
        // Refuses an impossible count before the caller allocates or loops: 1000 timed triggers
        // need 25000 bytes still unread. The limit test above keeps the product small.
        Need(static_cast<size_t>(n) * static_cast<size_t>(item_bytes));
        return n;
    }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

// Consumes exactly kTriggerEntryBytes: four integers (16), the enabled byte with three filler
// bytes (4), the source file (4) and one byte of source line (1).
std::unique_ptr<ttrigger> read_trigger(TBinReader& r) {
    auto t = std::make_unique<ttrigger>();
    t->code_position = r.Int();
    t->mark = r.Int();
    t->period = r.Int();
    t->start = r.Int();
    t->enabled = r.Byte() != 0;
    r.Bytes(3);
    t->source_file = r.Int();
    t->source_line = r.Byte();
    return t;
}

void write_int(std::string& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void write_trigger(std::string& out, const ttrigger& t) {
    write_int(out, t.code_position);
    write_int(out, t.mark);
    write_int(out, t.period);
    write_int(out, t.start);
    out.push_back(static_cast<char>(t.enabled ? 1 : 0));
    out.append(3, '\0');
    write_int(out, t.source_file);
    out.push_back(static_cast<char>(t.source_line & 0xff));
}

// The parts of an image, checked before any of them becomes the program.
struct TBinImage {
    // Global, export and module variables, in that order; names uses the same index.
    int32_t counts[3] = {};
    std::unique_ptr<ttrigger> starting, final;
    std::vector<std::unique_ptr<ttrigger>> timed;
    // Indexed by event number from 1; slot 0 stays null.
    std::unique_ptr<ttrigger> events[kEventSlots + 1];
    std::vector<uint32_t> code;
    std::vector<std::string> strings;
    std::vector<std::string> names[3];
};

// A trigger starts on an instruction of the code.
void check_position(const ttrigger* t, const std::vector<bool>& instruction_start) {
    if (t && (t->code_position < 0 || static_cast<size_t>(t->code_position) >= instruction_start.size() ||
              !instruction_start[static_cast<size_t>(t->code_position)]))
        throw Error("Damaged compiled code: trigger code position " + std::to_string(t->code_position));
}

} // namespace

// variable_counts is filled at the very end, so a load that throws leaves the caller's array
// untouched.
void SAIL_load_bin_image(const std::string& bytes, int32_t variable_counts[3]) {
    FreeSailProgram();
    TBinReader r(bytes);
    TBinImage im;
    for (int32_t& c : im.counts) {
        c = r.Int();
        if (c < 0 || c > kMaxCachedVariables) throw Error("Damaged compiled code: variable count " + std::to_string(c));
    }
    // Kind 0 closes this part, and either trigger may be missing. A later record of the same kind
    // replaces the earlier one.
    for (;;) {
        uint8_t kind = r.Byte();
        if (kind == 0) break;
        if (kind == 1) im.starting = read_trigger(r);
        else if (kind == 2) im.final = read_trigger(r);
    }
    int32_t n = r.Count("timed trigger", kTriggerEntryBytes, kCodeBufferWords);
    for (int32_t i = 0; i < n; ++i) im.timed.push_back(read_trigger(r));
    for (;;) {
        int32_t e = r.Int();
        if (e == 0) break;
        // The range is tested before the number is used as an index into events.
        if (e < 1 || e > kEventSlots) throw Error("Damaged compiled code: event number " + std::to_string(e));
        im.events[e] = read_trigger(r);
    }
    int32_t w = r.Count("code word", 4, kCodeBufferWords);
    im.code.resize(static_cast<size_t>(w));
    for (uint32_t& word : im.code) word = static_cast<uint32_t>(r.Int());
    // Every string takes at least the 4 bytes of its length, hence the item size; an empty string
    // is just that length.
    int32_t s = r.Count("string", 4, kCodeBufferWords);
    for (int32_t i = 0; i < s; ++i) {
        int32_t len = r.Count("string byte", 1, 1 << 30);
        im.strings.push_back(r.Bytes(static_cast<size_t>(len)));
    }
    for (int k = 0; k < 3; ++k) {
        // There may be fewer names than variables, but not more. Each takes at least its length
        // byte.
        int32_t ids = r.Count("identifier", 1, im.counts[k]);
        for (int32_t i = 0; i < ids; ++i) {
            uint8_t len = r.Byte();
            if (len > kMaxIdentifierLength) throw Error("Damaged compiled code: name length " + std::to_string(len));
            im.names[k].push_back(r.Bytes(len));
        }
    }
    tcodetables tables{static_cast<int32_t>(im.strings.size()), im.counts[0], im.counts[1], im.counts[2]};
    // Where threads start: the value-stack depth is followed from there.
    std::vector<int32_t> entries;
    auto add_entry = [&entries](const ttrigger* t) {
        if (t) entries.push_back(t->code_position);
    };
    add_entry(im.starting.get());
    add_entry(im.final.get());
    for (auto& t : im.timed) add_entry(t.get());
    for (auto& t : im.events) add_entry(t.get());
    // Has to come before the position checks, which use the instruction_start map it returns.
    tverifyresult checked = verify_word_code(im.code.data(), w, tables, &entries);
    if (!checked.ok) throw Error(checked.message);
    check_position(im.starting.get(), checked.instruction_start);
    check_position(im.final.get(), checked.instruction_start);
    for (auto& t : im.timed) check_position(t.get(), checked.instruction_start);
    for (auto& t : im.events) check_position(t.get(), checked.instruction_start);

    // The image is sound: it becomes the program.
    new_scope_tree();
    std::string prefix = module_prefix;
    module_prefix.clear(); // module names carry their prefix in the file
    // Names are declared before triggers and code are installed. If one is refused, the prefix is
    // put back and the partly filled scopes are freed before the error goes on.
    try {
        tscope* scopes[3] = {global_scope, export_scope, module_scope};
        for (int k = 0; k < 3; ++k)
            for (const std::string& name : im.names[k]) declare_identifier(name, ident_variable, scopes[k]);
    } catch (const Error&) {
        module_prefix = prefix;
        FreeSailProgram();
        throw Error("Damaged compiled code: a variable name appears twice");
    }
    module_prefix = prefix;
    starting_block = std::move(im.starting);
    final_block = std::move(im.final);
    for (auto& t : im.timed) {
        // The copy overwrites whatever new_timed_trigger set in the record, so module is cleared
        // again afterwards.
        ttrigger* slot = new_timed_trigger(nullptr, 0);
        *slot = *t;
        slot->module = nullptr;
    }
    // Moves empty slots too, so an event missing from the image ends with no trigger.
    for (int32_t e = 1; e <= kEventSlots; ++e) event_triggers[e] = std::move(im.events[e]);
    // Loading discards any decoded program, so decoding must come after it.
    load_code_words(im.code.data(), w);
    decode_program(); // the words passed verify_word_code above
    // Leaves entry 0 in place, so the first string of the image becomes number 1, as the operands
    // expect.
    free_string_table();
    for (const std::string& text : im.strings) string_table.push_back(datstr_from_string(text));
    for (int k = 0; k < 3; ++k) variable_counts[k] = im.counts[k];
}

// Reads the live program without changing it; the variable counts come from the caller and are
// written as given.
std::string SAIL_write_bin_image(const int32_t variable_counts[3]) {
    std::string out;
    for (int k = 0; k < 3; ++k) write_int(out, variable_counts[k]);
    if (starting_block) {
        out.push_back('\1');
        write_trigger(out, *starting_block);
    }
    if (final_block) {
        out.push_back('\2');
        write_trigger(out, *final_block);
    }
    out.push_back('\0');
    write_int(out, static_cast<int32_t>(timed_triggers.size()));
    for (const auto& t : timed_triggers) write_trigger(out, *t);
    // Only occupied slots are written, each after its number. Numbers start at 1, which leaves 0
    // free to end the list.
    for (int32_t e = 1; e <= kEventSlots; ++e) {
        if (!event_triggers[e]) continue;
        write_int(out, e);
        write_trigger(out, *event_triggers[e]);
    }
    write_int(out, 0);
    write_int(out, code_count);
    for (int32_t i = 0; i < code_count; ++i) write_int(out, static_cast<int32_t>(code_buffer[i]));
    // Entry 0 is not a constant: a table of 5 entries writes 4 strings.
    int32_t strings = static_cast<int32_t>(string_table.size()) - 1;
    write_int(out, strings < 0 ? 0 : strings);
    for (size_t i = 1; i < string_table.size(); ++i) {
        std::string text = datstr_to_string(string_table[i]);
        write_int(out, static_cast<int32_t>(text.size()));
        out += text;
    }
    // Same scope order as the variable counts. A null scope still writes a count of 0, so the
    // loader stays in step.
    for (const tscope* scope : {global_scope, export_scope, module_scope}) {
        std::vector<const tident*> vars;
        if (scope)
            for (const auto& id : scope->identifiers)
                if (id->kind == ident_variable) vars.push_back(id.get());
        write_int(out, static_cast<int32_t>(vars.size()));
        for (const tident* id : vars) {
            // The loader refuses names longer than kMaxIdentifierLength, so longer ones are cut
            // here.
            size_t len = id->name.size() > static_cast<size_t>(kMaxIdentifierLength) ? kMaxIdentifierLength : id->name.size();
            out.push_back(static_cast<char>(len));
            out.append(id->name, 0, len);
        }
    }
    return out;
}

// Gives four bytes, kCodeCacheTag with the low byte first. Nothing of the current program enters
// it, so the result is the same whatever is loaded.
std::string SAIL_crc_bin_image() {
    std::string out;
    write_int(out, static_cast<int32_t>(kCodeCacheTag));
    return out;
}

} // namespace korv
