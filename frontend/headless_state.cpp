/*
 * Writes a running game into a folder and builds a game up again from such a folder. Writing puts
 * out the stream, then the script state, then the run's tick count. Loading reads the files into
 * memory first, then resets the game, loads the mission and lays stream, nodes and script state
 * over it. Both directions share the global SaveBinaryMode, held true just around the stream work.
 */
#include "frontend/headless_state.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "core/pakpath.h"
#include "core/savestream.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "script/saved_state.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/stream/game_state_file.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Far above the state of the largest map.
constexpr size_t kMaxStateFileBytes = size_t{256} << 20;

// The stream in binary form whatever the setting, and the setting as before
// however the work ends.
class TBinaryStream {
public:
    TBinaryStream() : old_(SaveBinaryMode) { SaveBinaryMode = true; }
    ~TBinaryStream() { SaveBinaryMode = old_; }
    TBinaryStream(const TBinaryStream&) = delete;
    TBinaryStream& operator=(const TBinaryStream&) = delete;

private:
    bool old_;
};

// Unlike TBinaryStream this keeps no earlier value: session::Starting is false afterwards, also
// when a load throws, so scopes of it must not be nested.
class TStartingGuard {
public:
    TStartingGuard() { session::Starting = true; }
    ~TStartingGuard() { session::Starting = false; }
    TStartingGuard(const TStartingGuard&) = delete;
    TStartingGuard& operator=(const TStartingGuard&) = delete;
};

// The folder must already end in a slash, as the name is simply appended.
std::string ReadStateFile(const std::string& folder, const char* name) {
    std::string bytes;
    if (!platform::ReadWholeFile(folder + name, kMaxStateFileBytes, bytes))
        throw Error("Cannot read " + folder + name);
    return bytes;
}

int32_t ParseRunTicks(const std::string& path, const std::string& text) {
    int32_t n = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // from_chars stops at the first character that is no digit, so "600\n" gives 600 while "600x"
    // fails here. Empty text passes this test and is caught by ec, as is a number too large for
    // int32_t.
    const bool rest_blank = std::all_of(ptr, end, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
    if (ec != std::errc() || n < 0 || !rest_blank) throw Error(path + ": not a tick count");
    return n;
}

// The file's name in front of a load error's text.
template <typename F> void NamingFile(const std::string& path, F&& load) {
    // Only Error gets the path; other exceptions pass through unchanged.
    try {
        load();
    } catch (const Error& e) {
        throw Error(path + ": " + e.text());
    }
}

} // namespace

void WriteHeadlessState(const std::string& folder, int32_t runTicks) {
    const std::string dir = AddTrailingSlash(folder);
    if (!ForceDirectories(dir)) throw Error("Cannot create folder " + dir);
    {
        TBinaryStream binary;
        session::WriteGameStateFile(dir, kStateStreamFile);
    }
    SAIL_save_state(dir + kStateScriptFile);
    std::string error;
    // Written last, so a throw in an earlier step leaves any run.txt already there as it was.
    if (!platform::WriteFileAtomic(dir + kStateRunFile, std::to_string(runTicks) + "\n", &error))
        throw Error("Cannot write " + dir + kStateRunFile + ": " + error);
}

int32_t LoadHeadlessState(const std::string& mission, const std::string& folder) {
    const std::string dir = AddTrailingSlash(folder);
    // All files first: a folder with one missing or damaged changes nothing.
    const int32_t runTicks = ParseRunTicks(dir + kStateRunFile, ReadStateFile(dir, kStateRunFile));
    const std::string stream = ReadStateFile(dir, kStateStreamFile);
    const std::string nodes = ReadStateFile(dir, kStateNodesFile);
    const std::string script = ReadStateFile(dir, kStateScriptFile);
    TStartingGuard starting;
    session::ResetGameState();
    session::LoadMission(mission, false);
    NamingFile(dir + kStateStreamFile, [&] {
        TBinaryStream binary;
        session::ReadGameStateBytes(std::vector<uint8_t>(stream.begin(), stream.end()), dir, true);
    });
    // The stream names nodes.bin beside it; the folder is no data folder, so
    // its bytes are given here.
    NamingFile(dir + kStateNodesFile, [&] {
        if (!session::ReadNodesBytes(std::vector<uint8_t>(nodes.begin(), nodes.end())))
            throw Error("not a nodes file");
    });
    NamingFile(dir + kStateScriptFile, [&] { SAIL_load_state_text(script); });
    session::PrepareMissionRun();
    // The counter can lag behind the run's ticks but not lead them: 600 ticks with a counter of
    // 580 pass, 500 with 580 raise. By now the previous game is already gone.
    if (runTicks < korv::GameTick) throw Error(dir + kStateRunFile + ": fewer ticks than the game's tick counter");
    return runTicks;
}

} // namespace korv
