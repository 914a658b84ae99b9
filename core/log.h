#pragma once
// Sixteen numbered log channels, each a text file created at its first line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

using TLogChannel = uint8_t; // 1..16

// Set by the start-up code when the command line holds "LOG".
extern uint8_t LogSwitch;
// The local player's multiplayer slot; part of the names of channels 7 and 11.
extern int32_t LogFileNumber;

// Reads the computer name and builds the sixteen file names in the output
// folder. Creates no file. Runs by itself at the first DebugLog call.
void InitDebugLogs();

// Logs one line on a channel; see log.cpp for which channels are written when.
void DebugLog(TLogChannel channel, const std::string& text, bool flush = false);

// Writes out every channel that has pending text.
void FlushDebugLogs();

// Logs the result of a display call on channel 2.
void LogDXResult(int32_t code, const std::string& text);

// Flushes and closes every channel and forgets the file names, so that the
// next line starts afresh (tests, and the end of the program).
void CloseDebugLogs();

// The full file name a channel writes to (after InitDebugLogs).
std::string DebugLogFileName(TLogChannel channel);

// Keeps the lines of every channel in memory instead of its file, the last
// `limit` bytes of each, for programs that run the readers millions of times
// (fuzz targets: the readers log a line for every damaged input). 0 goes back
// to the files.
void KeepDebugLogsInMemory(size_t limit);
// The lines a channel kept in memory (at most the limit, the newest last).
std::string DebugLogInMemory(TLogChannel channel);

// Ends the process at once after showing the text in a box; no clean-up of
// the program runs. The last resort for faults the program cannot go on from.
[[noreturn]] void FatalExitBox(const std::string& text);
// The exit code of FatalExitBox and of the shut-down watchdog.
constexpr int kFatalExitCode = 3;

// When show is true, shows "WARNING: " and the text in a box titled "Warning"
// with an OK button. Returns show, so that a caller can warn and branch on
// the same condition in one step.
bool ShowWarning(bool show, const std::string& text);

// A registry of live objects, listed on channel 9 by Dump. The registry does
// not own its objects; one object may stand in it more than once. Subclasses
// describe their own kind of object.
class TObjLog {
public:
    explicit TObjLog(std::string name) : name_(std::move(name)) {}
    virtual ~TObjLog() = default;
    TObjLog(const TObjLog&) = delete;
    TObjLog& operator=(const TObjLog&) = delete;

    // Logs "<name> unknow object" on channel 9.
    virtual void DescribeItem(const void* item);

    void Add(const void* item) { items_.push_back(item); }
    // Deletes the first entry equal to item; an item that is not registered is ignored.
    void Remove(const void* item);
    // "start of <name>", every item described from first to last, "end of <name>".
    void Dump();

    const std::string& Name() const { return name_; }
    const std::vector<const void*>& Items() const { return items_; }

private:
    std::string name_;
    std::vector<const void*> items_;
};

// Entry points of a memory tracker; none is installed, and they do nothing.
inline void MemTrackPause() {}
inline void MemTrackResume() {}
inline void DumpMemoryBlocks() {}

} // namespace korv
