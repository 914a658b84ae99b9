// sail.txt: value lines, the byte-identical round trip of a running machine,
// the fingerprint, older forms, and one damaged file per check.
#include "runtime_fixture.h"

#include <cstring>

#include "platform/error.h"
#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/saved_state.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "script/unit_tags.h"

using namespace korv;
using korv::test::ScriptRuntime;

namespace {

// Variables are numbered from 1 in order of declaration, so c is module_vars[3] and e is
// module_vars[5], while shared is export_vars[1]. The four "every" blocks are the timed triggers
// behind the four characters of the TRIGGERS line. The tests search for literal pieces of the
// saved text, so a changed value, wait or block here changes what they must look for.
const char* const kMission = R"(var a, b, c, d, e;
export shared;
every 5 do begin ExclusiveOn; Wait(40); ExclusiveOff; end;
every 1 do begin a := [1, 'ab', [2.5]]; Wait(100); end;
every 2 do begin b := 2.0; DWait(50); end;
every 4 do begin c := 'line'; WaitForMc(7); end;
on SailEvent(n) do begin d := n; Say(1, 'hi'); end;
starting begin shared := 0.1; e := []; SetTag(9, 1); SetTag(3, 2); end;)";

class ScriptSavedState : public ScriptRuntime {
protected:
    void SetUp() override {
        ScriptRuntime::SetUp();
        // Bound after the base SetUp. The stub speaks nothing but puts the calling thread into a
        // speech wait, so the event block's thread is still there to be saved.
        RegisterBuiltin(FindBuiltin("Say"), [](tvar&, TBuiltinArgs&) { thread_wait_for_speech(*builtin_caller, 12); });
    }
    void TearDown() override {
        clear_tags();
        ScriptRuntime::TearDown();
    }
    // The mission run for a few ticks: threads in every kind of wait.
    std::string running_state() {
        // Task 7 has to be alive before the first tick, so that the thread in WaitForMc(7) is
        // still waiting for it when the state is written.
        hooks.alive_tasks = {7};
        compile(kMission);
        ticks(0, 2);
        // Raised between two runs of ticks, so the handler's thread starts in a machine whose
        // other threads already wait. Both ends of ticks() are included, which leaves the clock at
        // 5.
        raise_event1(23, 5);
        ticks(3, 5);
        // A real line break inside a value would split its line, so it must come out escaped: s,
        // then line, a backslash, n and break, all on one line.
        set_var_text(module_vars[3], "line\nbreak"); // c
        return SAIL_save_state_text();
    }
    // Compiles anew before loading, so the state meets a fresh program and not the one that wrote
    // it. The source may differ from the saved one; the changed-program test relies on that.
    void reload(const std::string& source, const std::string& text) {
        SAIL_free_program();
        compile(source);
        SAIL_load_state_text(text);
        program_started = true;
    }
};

} // namespace

TEST_F(ScriptSavedState, ValuesAreWrittenAsLines) {
    std::string text = running_state();
    // A list is l with its length, its elements, then a closing bracket line: [1, 'ab', [2.5]]
    // gives l3, i1, "ab, l1, r2.5 and one bracket for each of the two lists. Tags follow their
    // count in order of unit, not of setting, with the value one lower than in the script:
    // SetTag(3, 2) is 3 and 1, SetTag(9, 1) is 9 and 0.
    for (const char* lines : {"\nl3\ni1\n\"ab\nl1\nr2.5\n]\n]\n", "\nr2.0\n", "\nsline\\nbreak\n", "\nl0\n]\n",
                              "\nr0.1\n", "\nTAGS\n2\n3\n1\n9\n0\n"})
        EXPECT_NE(text.find(lines), std::string::npos) << lines;
}

TEST_F(ScriptSavedState, SaveLoadSaveIsByteIdentical) {
    std::string first = running_state();
    // Makes sure that the state really holds four kinds of wait, a running event and an exclusive
    // thread. Without them the byte comparison below could pass on a nearly empty machine.
    for (const char* kept : {"WAITING\n1\n", "WAITING\n3\n", "WAITING\n4\n7\n", "WAITING\n5\n", "EVENT\n23\n", "EXCLUSIVE\n"})
        EXPECT_NE(first.find(kept), std::string::npos) << kept;
    reload(kMission, first);
    EXPECT_EQ(SAIL_save_state_text(), first);
    EXPECT_NE(exclusive_thread, nullptr);
    EXPECT_FALSE(starting_block->enabled);
    EXPECT_EQ(get_tag(9), 1);
}

// A game loaded over running threads takes their records for its own, and
// runs on as one loaded into a fresh program.
TEST_F(ScriptSavedState, LoadOverRunningThreadsRunsAsIntoAFreshProgram) {
    const std::string first = running_state();
    SAIL_load_state_text(first);
    program_started = true;
    EXPECT_EQ(SAIL_save_state_text(), first);
    ticks(6, 60);
    // Both runs cover ticks 6 to 60 from the same text, so a thread, wait or variable restored
    // differently shows up when the two later saves are compared.
    const std::string over = SAIL_save_state_text();
    GameTick = 5; // the game's clock as it was saved
    reload(kMission, first);
    ticks(6, 60);
    EXPECT_EQ(SAIL_save_state_text(), over);
}

// A game loaded into a freshly compiled program goes on from its threads: its
// first tick does not run the 'starting' block again; a new run of the same
// program does.
TEST_F(ScriptSavedState, StartingBlockRunsOnlyInANewRun) {
    const std::string text = running_state();
    SAIL_free_program();
    compile(kMission);
    SAIL_load_state_text(text);
    // The 'starting' block sets e to an empty list. The integer 7 is a marker that would be lost
    // if the block ran again after the load.
    tvar& e = module_vars[5];
    set_var_int(e, 7);
    ticks(6, 6);
    EXPECT_EQ(e.kind, vk_int);
    EXPECT_EQ(e.small, 7);
    SAIL_free_program();
    compile(kMission);
    ticks(0, 0);
    EXPECT_EQ(module_vars[5].kind, vk_list);
}

// A restarted and prepared program runs as a fresh load of the same code:
// what a run and a loaded game changed (variables, threads, tags, trigger
// flags and marks, the 'starting' block) is back as loaded.
TEST_F(ScriptSavedState, RestartedProgramRunsAsAFreshLoad) {
    // Writes the flag and mark of the starting, timed and event triggers in that order, passing
    // over empty slots. An enabled trigger with mark 6 gives "+6 ".
    auto trigger_records = [] {
        std::string r;
        std::vector<const ttrigger*> all = {starting_block.get()};
        for (auto& t : timed_triggers) all.push_back(t.get());
        for (auto& t : event_triggers) all.push_back(t.get());
        for (const ttrigger* t : all)
            if (t) r += (t->enabled ? "+" : "-") + std::to_string(t->mark) + " ";
        return r;
    };
    hooks.alive_tasks = {7};
    // The extra block sets a mark and disables by it at run time, which leaves trigger changes for
    // the restart to undo.
    compile(std::string(kMission) + "\nevery 3 do begin mark 6; disable(6); end;");
    const std::string loaded = SAIL_save_state_text(), loaded_triggers = trigger_records();
    ticks(0, 5);
    const std::string ran = SAIL_save_state_text(), ran_triggers = trigger_records();
    // If the run had changed nothing, the comparisons after the restart would prove nothing, so
    // the test stops here in that case.
    ASSERT_NE(ran, loaded);
    ASSERT_NE(ran_triggers, loaded_triggers);
    SAIL_load_state_text(ran);
    program_started = true;
    ticks(6, 7);
    ASSERT_FALSE(starting_block->enabled);

    SAIL_restart_program();
    SAIL_prepare_run();
    GameTick = 0; // the game's clock, not the program's
    EXPECT_FALSE(program_started);
    EXPECT_EQ(thread_count(), 0);
    EXPECT_EQ(SAIL_save_state_text(), loaded);
    EXPECT_EQ(trigger_records(), loaded_triggers);
    ticks(0, 5);
    EXPECT_EQ(SAIL_save_state_text(), ran);
    EXPECT_EQ(trigger_records(), ran_triggers);
}

TEST_F(ScriptSavedState, ResumeThreadIsKept) {
    compile(kMission);
    ticks(0, 2);
    // Set by hand to the head of the list. The reload builds new threads, so what must survive is
    // the position in the list, not the pointer.
    resume_thread = thread_list;
    std::string first = SAIL_save_state_text();
    EXPECT_NE(first.find("BREAKED"), std::string::npos);
    reload(kMission, first);
    EXPECT_EQ(resume_thread, thread_list);
    EXPECT_EQ(SAIL_save_state_text(), first);
}

TEST_F(ScriptSavedState, ChangedProgramDropsThreadsButKeepsVariables) {
    std::string text = running_state();
    // One more trigger makes the code differ while the variables keep their numbers. The player is
    // asked once, the threads go and the values stay.
    reload(std::string(kMission) + "\nevery 9 do a := 1;", text);
    ASSERT_EQ(hooks.queries.size(), 1u);
    EXPECT_EQ(hooks.queries[0], kIncompatibleScriptMessage);
    EXPECT_EQ(thread_count(), 0);
    EXPECT_EQ(var_to_string(module_vars[2]), "2.0");
    EXPECT_EQ(var_to_string(export_vars[1]), "0.1");
}

TEST_F(ScriptSavedState, OlderFormsReadAsBefore) {
    std::string text = running_state();
    // The 15-digit real with ".0" behind the exponent, a kind-4 wait without
    // its task, a trigger line of the wrong length, no event line.
    auto replace = [&text](const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("\nr0.1\n", "\nr1E20.0\n");
    replace("WAITING\n4\n7\n", "WAITING\n4\n");
    // One character cannot describe four timed triggers, so the line is passed over and all of
    // them keep the enabled flag they have after compiling.
    replace("TRIGGERS\n----\n", "TRIGGERS\n-\n");
    replace("EVENT\n23\n", "");
    reload(kMission, text);
    EXPECT_EQ(var_to_real(export_vars[1]), 1e20);
    for (auto& t : timed_triggers) EXPECT_TRUE(t->enabled);
    int waits_for_task = 0;
    // A wait of kind 4 read without its task gets handle 0. Exactly one thread may look like that,
    // since one record was cut.
    for (tthread* t = thread_list; t; t = t->next) waits_for_task += t->wait_kind == 4 && t->wait_handle == 0;
    EXPECT_EQ(waits_for_task, 1);
}

TEST_F(ScriptSavedState, NotCompiledIsOneLine) {
    EXPECT_EQ(SAIL_save_state_text(), "NOT_COMPILED\n");
    compile(kMission);
    SAIL_load_state_text("NOT_COMPILED\n");
    EXPECT_FALSE(program_loaded);
}

TEST_F(ScriptSavedState, EveryDamagedFileIsALoadErrorWithItsLine) {
    const std::string good = running_state();
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    };
    // Only the first place where "from" occurs is changed. The code position case ends without a
    // line break, so 99999 becomes the first number of the line that follows, while the stack case
    // puts in a whole line of its own.
    const Case cases[] = {
        {"malformed integer", "\ni1\n", "\ni1x\n"},
        {"integer out of range", "\ni1\n", "\ni99999999999\n"},
        {"malformed real", "\nr2.5\n", "\nr2.5.5\n"},
        {"list beyond the file", "\nl3\n", "\nl99999\n"},
        {"list without its end", "\n]\n]\n", "\n]\nx\n"},
        {"variable count beyond the file", "LOCAL\n5\n", "LOCAL\n900000\n"},
        {"code position outside", "REG\n-\n", "REG\n-\n99999 "},
        {"stack count above the stacks", "REG\n-\n", "REG\n-\n0 3000 0 0\n"},
        {"trigger beyond the timed triggers", "TRIGGER\n1\n", "TRIGGER\n17\n"},
        {"event number outside", "EVENT\n23\n", "EVENT\n63\n"},
        {"wait kind outside", "WAITING\n1\n", "WAITING\n9\n"},
        {"reference area outside", "\nl0\n]\n", "\na-9 1\n"},
        {"malformed tag", "TAGS\n2\n", "TAGS\nx\n"},
        {"file ends in a list", "\nl3\ni1\n\"ab\nl1\nr2.5\n]\n]\n", "\nl3\ni1\n"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, std::strlen(c.from), c.to);
        // Cuts off everything behind the replacement, so that the text ends after the first of
        // three announced elements.
        if (std::string(c.what) == "file ends in a list") text.resize(at + std::strlen(c.to));
        SAIL_free_program();
        compile(kMission);
        try {
            SAIL_load_state_text(text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            // rfind with position 0 matches only at the start, so the message must begin with the
            // file and line.
            EXPECT_EQ(std::string(e.what()).rfind("sail.txt line ", 0), 0u) << c.what << ": " << e.what();
        }
        EXPECT_EQ(thread_count(), 0) << c.what;
    }
    std::string deep = "LOCAL\n1\na\n";
    // Each l1 opens a one-element list inside the one before, 1100 levels deep, and this too has
    // to end in an Error.
    for (int i = 0; i < 1100; ++i) deep += "l1\n";
    EXPECT_THROW(SAIL_load_state_text(deep), Error);
}
