// The compiled-code cache: a file of an independent writer, the writer's own
// round trip, one damaged file per check, and the freshness test.
#include "mission_files_fixture.h"
#include "runtime_fixture.h"

#include "platform/error.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/code_cache.h"
#include "script/session_info.h"
#include "script/trigger.h"

using namespace korv;
using korv::test::read_test_file;
using korv::test::TMemoryMissionFiles;

namespace {

// Runs the compiled-code cache against mission files held in memory, so a test can damage, remove
// or redate one file at a time. SetUp installs a cache with date 10 and sources with date 9, which
// makes the cache fresh until a test changes something. Loading goes from the freshness check
// through the image reader to the global code, trigger and variable tables; when it is refused,
// the sources are compiled instead. The files object is lent to the mission file layer through a
// pointer, so TearDown withdraws it before the fixture is destroyed.
class ScriptCodeCache : public korv::test::ScriptRuntime {
protected:
    void SetUp() override {
        ScriptRuntime::SetUp();
        ScriptSession.mission_name = "m";
        MissionSourceList1 = {"+main", "-old"};
        put("code.bin", read_test_file("cache/code.bin"), 10);
        put("crc.bin", read_test_file("cache/crc.bin"), 10);
        put("main.src", "export Counter; starting Counter := 7;", 9);
        put("old.src", "", 9);
        put("map.txt", "", 9);
        files.files["SAIL\\Prg\\Constants.dat"] = {"", 9};
        SetMissionFiles(&files);
    }
    void TearDown() override {
        SetMissionFiles(nullptr);
        MissionSourceList1.clear();
        ScriptSession = TScriptSessionInfo{};
        ScriptRuntime::TearDown();
    }
    // Despite its name, age is a date: a larger number is newer, so 11 is later than the cache's
    // 10.
    void put(const std::string& name, const std::string& bytes, int64_t age) {
        files.files[MissionFileName(name)] = {bytes, age};
    }
    TMemoryMissionFiles files;
};

std::string int_bytes(int32_t v) {
    std::string s(4, '\0');
    // Writes the low byte first. The cast to unsigned makes the shift well defined for negative
    // values, so -1 gives four 0xff bytes.
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    return s;
}
// Overwrites four bytes in place, so every later offset in the image stays valid.
std::string patched(std::string image, size_t at, int32_t v) { return image.replace(at, 4, int_bytes(v)); }

} // namespace

TEST_F(ScriptCodeCache, FileOfAnIndependentWriterLoadsAndRuns) {
    ASSERT_TRUE(SAIL_load_compiled_mission());
    EXPECT_EQ(code_count, 28);
    ASSERT_EQ(timed_triggers.size(), 1u);
    EXPECT_EQ(timed_triggers[0]->period, 10);
    // With a period of 10 the trigger fires at ticks 10 and 20 but not at 0, hence two hello
    // entries before the event's 42.
    ticks(0, 20);
    EXPECT_EQ(var_to_int(global_vars[1]), 42);
    raise_event1(23, 0);
    EXPECT_EQ(log(), "10:hello 20:hello 20:42");
}

TEST_F(ScriptCodeCache, WriterRoundTripsACompiledProgram) {
    compile(R"(export Shared; var a, b;
every 5+2 marked 4 do a := 'text';
on SailEvent(n) do b := n;
starting Shared := 1.5;)");
    std::string image = SAIL_write_bin_image(program_variable_counts);
    tcodesums before = code_sums(false);
    int32_t counts[3];
    // The load fills counts, which the second write below needs to reproduce the image byte for
    // byte.
    SAIL_load_bin_image(image, counts);
    EXPECT_EQ(code_sums(false).weighted, before.weighted);
    EXPECT_EQ(timed_triggers[0]->mark, 4);
    EXPECT_EQ(timed_triggers[0]->start, 2);
    EXPECT_NE(event_triggers[23], nullptr);
    EXPECT_EQ(SAIL_write_bin_image(counts), image);
}

TEST_F(ScriptCodeCache, EveryDamagedFileIsRefused) {
    const std::string good = read_test_file("cache/code.bin");
    ASSERT_EQ(good.size(), 251u);
    // Bytes 235 to 242 hold a length byte and the seven letters of Counter; they are replaced by a
    // length of 101 and as many letters.
    std::string long_name = good.substr(0, 235) + char(101) + std::string(101, 'N') + good.substr(243);
    // Both the variable count at 0 and the name count at 231 are raised to 2, so that the repeated
    // name is the only thing wrong and not a surplus of names.
    std::string twice = patched(patched(good, 0, 2), 231, 2).substr(0, 243) + char(7) + "Counter" + good.substr(243);
    struct Case {
        const char* what;
        std::string image;
    };
    // The 28 code words start at byte 106, after their count at 102, so word n lies at 106 + 4 *
    // n. Offset 110 is therefore word 1, an operand, and 214 is word 27, the last one.
    const Case cases[] = {
        {"ends early", good.substr(0, 150)},
        {"empty", ""},
        {"negative variable count", patched(good, 0, -1)},
        {"timed triggers beyond the file", patched(good, 40, 1000)},
        {"event number 63", patched(good, 69, 63)},
        {"event number -1", patched(good, 69, -1)},
        {"too many code words", patched(good, 102, 70000)},
        {"trigger outside the code", patched(good, 14, 500)},
        {"negative trigger position", patched(good, 73, -3)},
        {"negative string count", patched(good, 218, -5)},
        {"string beyond the file", patched(good, 222, 5000)},
        {"more names than variables", patched(good, 231, 2)},
        {"name of 101 characters", long_name},
        {"a name twice", twice},
        {"trigger inside an operand", patched(good, 14, 1)},
        {"global variable outside the table", patched(good, 110, 5)},
        {"unknown built-in", patched(good, 158, 600)},
        {"instruction past the end", patched(good, 214, 72)},
    };
    for (const Case& c : cases) {
        int32_t counts[3];
        EXPECT_THROW(SAIL_load_bin_image(c.image, counts), Error) << c.what;
        // A refused image must leave no half-loaded program behind, whichever check stopped it.
        EXPECT_EQ(code_count, 0) << c.what;
        EXPECT_EQ(starting_block, nullptr) << c.what;
        EXPECT_TRUE(timed_triggers.empty()) << c.what;
    }
    try {
        int32_t counts[3];
        SAIL_load_bin_image(good.substr(0, 150), counts);
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unexpected end of file (SAIL_load_bin)");
    }
    try {
        int32_t counts[3];
        // Byte 158 is word 13, the operand; the message gives 12, the position of the instruction
        // that owns it.
        SAIL_load_bin_image(patched(good, 158, 600), counts);
        ADD_FAILURE() << "an unknown built-in loads";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Damaged compiled code at 12: built-in number 600");
    }
}

TEST_F(ScriptCodeCache, DamagedCacheIsSetAsideAndTheSourcesCompiled) {
    put("code.bin", read_test_file("cache/code.bin").substr(0, 100), 10);
    // Damage is reported as false rather than thrown, which lets the caller go on to compile the
    // sources.
    EXPECT_FALSE(SAIL_load_compiled_mission());
    EXPECT_FALSE(program_loaded);
    ASSERT_TRUE(SAIL_compile_mission());
    ticks(0, 0);
    EXPECT_EQ(var_to_int(export_vars[1]), 7);
}

TEST_F(ScriptCodeCache, FreshnessFollowsTagAndDates) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        int64_t age;
        bool fresh;
    };
    const std::string tag = read_test_file("cache/crc.bin");
    const Case cases[] = {
        {"as shipped", nullptr, "", 0, true},
        {"no crc.bin", "crc.bin", "", -1, false},
        {"wrong tag", "crc.bin", "\xb6\x8e\x8c\x2b", 10, false},
        {"short crc.bin", "crc.bin", tag.substr(0, 3), 10, false},
        {"no code.bin", "code.bin", "", -1, false},
        {"newer source", "main.src", "", 11, false},
        {"newer disabled source", "old.src", "", 11, false},
        {"newer map", "map.txt", "", 11, false},
        {"source of the same date", "main.src", "", 10, true},
    };
    for (const Case& c : cases) {
        // Puts every file back to its starting date and contents, so that one case does not affect
        // the next.
        SetUp();
        if (c.file) {
            // A negative age removes the file. Empty bytes keep the present contents, except for
            // crc.bin, so most cases change the date alone.
            if (c.age < 0) files.files.erase(MissionFileName(c.file));
            else put(c.file, c.bytes.empty() && std::string(c.file) != "crc.bin" ? files.files[MissionFileName(c.file)].bytes : c.bytes, c.age);
        }
        EXPECT_EQ(code_cache_is_fresh(), c.fresh) << c.what;
    }
    // The last case left the cache fresh, so the newer constants file alone makes it stale.
    files.files["SAIL\\Prg\\Constants.dat"].age = 11;
    EXPECT_FALSE(code_cache_is_fresh());
}

TEST_F(ScriptCodeCache, OnlyDisabledSourcesLinkAnEmptyProgram) {
    // A list with only disabled entries still links a program; an empty list fails and leaves none
    // loaded.
    MissionSourceList1 = {"-main"};
    ASSERT_TRUE(SAIL_compile_mission());
    EXPECT_TRUE(program_loaded);
    MissionSourceList1.clear();
    EXPECT_FALSE(SAIL_compile_mission());
    EXPECT_FALSE(program_loaded);
}
