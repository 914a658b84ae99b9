// The compile driver for one mission.
#include "script/compiler.h"

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/lexer.h"
#include "script/linker.h"
#include "script/parser.h"
#include "script/scopes.h"
#include "script/threaded_code.h"
#include "script/trigger.h"
#include "script/verifier.h"
#include "script/world_names.h"

namespace korv {

namespace {
// Records the error; the code buffer then ends the compile by a throw.
void code_full() { raise_compile_error("program too large"); }

// Compile errors are recorded in the status while the compile runs.
struct tstatusscope {
    // The status is a local of CompileSailProgram, so the shared pointer must be cleared before
    // that function goes on without recording.
    explicit tstatusscope(tcompilestatus* status) { compile_status = status; }
    ~tstatusscope() { compile_status = nullptr; }
    tstatusscope(const tstatusscope&) = delete;
    tstatusscope& operator=(const tstatusscope&) = delete;
};

// Frees what only the compile needs, which is why it also runs after a success. Closing the source
// here covers an error thrown in mid-parse, which skips the close in the loop.
void release_compile_state() {
    free_fixups();
    free_uses();
    free_string_list();
    free_module_entries();
    close_source();
}
} // namespace

// Runs at the start of a compile as well as after a failed one, so it has to cope with a program
// that is only partly built.
void FreeSailProgram() {
    release_compile_state();
    free_program_variables();
    free_string_table();
    free_triggers();
    free_scope_tree();
    code_count = 0;
    discard_decoded_program();
}

// The old program is dropped before the first source is parsed, so a failed compile does not bring
// it back. Both failure exits copy the message to error before they free everything.
bool CompileSailProgram(const std::vector<TSailSource>& sources, std::string& error,
                        const std::vector<std::string>& libraries) {
    error.clear();
    FreeSailProgram();
    reset_code();
    new_scope_tree();
    compile_source_list.clear();
    for (const TSailSource& s : sources) compile_source_list.push_back(s.entry);
    compile_library_list = libraries;
    if (!unit_ident_list_exists()) build_unit_ident_list();
    tcompilestatus status;
    SetCodeFullHandler(code_full);
    {
        tstatusscope recording(&status);
        try {
            // The status is tested before each source, so one that recorded an error is the last
            // one parsed.
            for (size_t n = 0; n < sources.size() && !status.failed; ++n) {
                const TSailSource& s = sources[n];
                // A source that is not enabled is skipped but keeps its place: with +a, -b, +c the
                // file_index values are 0 and 2, matching compile_source_list.
                if (s.entry.empty() || s.entry[0] != '+') continue;
                lex.file_index = static_cast<int32_t>(n);
                read_source_text(s.text);
                parse_module(s.entry.substr(1));
                close_source();
            }
            if (!status.failed) {
                apply_fixups();
                finish_string_table();
                link_program();
            }
        } catch (const Error& e) {
            // A link error, or the code buffer full after its error was recorded.
            if (!status.failed) status.message = e.what();
            // Set after the test above, which needs the old value to tell whether a message was
            // already recorded; set earlier, the text of a link error would be lost.
            status.failed = true;
        }
    }
    SetCodeFullHandler(nullptr);
    if (status.failed) {
        error = status.message;
        FreeSailProgram();
        return false;
    }
    size_program_variables(global_scope->variable_count, export_scope->variable_count,
                           module_scope->variable_count);
    // The code runs only once it passes the same check as code from the cache.
    std::vector<int32_t> entries;
    // Gathers every position where a trigger can start the code, for the verifier. Absent blocks
    // and empty event slots are skipped.
    for (const std::unique_ptr<ttrigger>* block : {&starting_block, &final_block, &campaign_block})
        if (*block) entries.push_back((*block)->code_position);
    for (const auto& t : timed_triggers) entries.push_back(t->code_position);
    for (int32_t e = 1; e <= kEventSlots; ++e)
        if (event_triggers[e]) entries.push_back(event_triggers[e]->code_position);
    tverifyresult checked = verify_word_code(
        code_buffer, code_count,
        tcodetables{static_cast<int32_t>(string_table.size()) - 1, global_scope->variable_count,
                    export_scope->variable_count, module_scope->variable_count},
        &entries);
    if (!checked.ok) {
        error = checked.message;
        FreeSailProgram();
        return false;
    }
    // Decoding waits until the check has passed, and the triggers are enabled last, when the
    // program is complete.
    decode_program();
    release_compile_state();
    enable_all_triggers();
    return true;
}

} // namespace korv
