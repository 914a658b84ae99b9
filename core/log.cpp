/*
 * Takes log lines for sixteen numbered channels and writes them to files or, while a memory limit
 * is set, keeps them in memory. Lines enter through DebugLog, which filters by channel, builds the
 * names at first use, opens a file at its first line and holds text back until a write is due. One
 * non-recursive mutex guards the channels, so code that holds it must not call DebugLog or
 * FlushDebugLogs. Message boxes and a registry of objects that lists itself on channel 9 stand
 * beside this.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "platform/msgbox.h"
#include "platform/paths.h"

namespace korv {

uint8_t LogSwitch = 0;
int32_t LogFileNumber = 0;

namespace {

constexpr int kChannels = 16;
constexpr size_t kBufferLimit = 3900;

// The position is the channel number less one, so moving a name gives its file to another channel.
const char* const kChannelNames[kChannels] = {
    "UsedFiles.txt", "DX.txt",         "TickStats.txt", "Engine.txt",
    "Multi.txt",     "Multi1.txt",     "Multi2.txt",    "Micro.txt",
    "prmem.txt",     "velkor_mem.txt", "sail.txt",      "times.txt",
    "grerror.txt",   "purn_paint.txt", "developer.txt", "Crash.txt",
};

// Failed lasts until CloseDebugLogs: a file that cannot be opened is not tried again for every
// line.
enum class HandleState { NotOpened, Open, Failed };

struct Channel {
    std::string fileName;
    HandleState state = HandleState::NotOpened;
    std::FILE* file = nullptr;
    // Whole lines accepted but not yet handed to the file.
    std::string pending;
    std::string memory; // the lines kept in memory instead of the file
};

std::mutex g_mutex;
bool g_initialised = false;
size_t g_memoryLimit = 0; // 0: the channels write their files
Channel g_channels[kChannels];

// These channels log nothing, whatever LogSwitch says.
bool SwitchedOff(TLogChannel c) { return c == 3 || c == 5 || c == 6 || c == 8; }
// Written out with every line, so their last lines are not lost in the buffer when the program
// dies.
bool Immediate(TLogChannel c) { return c == 1 || c == 2 || c == 16; }

// The caller must hold g_mutex.
void InitLocked() {
    if (g_initialised) return;
    // Every channel, channel 11 included, lives in the output folder: the
    // program folder when it is writable, else the user folder.
    const std::string prefix = platform::OutputFolder() + "LOG_" + platform::ComputerName() + "_";
    for (int i = 0; i < kChannels; ++i) {
        g_channels[i] = Channel{};
        g_channels[i].fileName = prefix + kChannelNames[i];
    }
    g_initialised = true;
}

// Needs an open file and g_mutex held. The fflush hands the text to the system, so it outlives a
// crash of the program.
void WritePending(Channel& ch) {
    if (ch.pending.empty()) return;
    std::fwrite(ch.pending.data(), 1, ch.pending.size(), ch.file);
    std::fflush(ch.file);
    ch.pending.clear();
}

// The end of the program flushes what is pending, as the unit's finalization did.
struct FlushAtExit {
    // Declared after the mutex and the channels, so it is destroyed before them and can still use
    // them.
    ~FlushAtExit() { FlushDebugLogs(); }
} g_flushAtExit;

} // namespace

void InitDebugLogs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    InitLocked();
}

void DebugLog(TLogChannel channel, const std::string& text, bool flush) {
    if (channel < 1 || channel > kChannels || SwitchedOff(channel)) return;
    // Without the switch only channels 11 and 16 log.
    if (LogSwitch == 0 && channel != 11 && channel != 16) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    InitLocked();
    Channel& ch = g_channels[channel - 1];
    // Tested before the file state: in this mode no file is opened and `flush` has no effect. With
    // a limit of 1000 the text is cut back to 1000 bytes once it passes 1500.
    if (g_memoryLimit > 0) {
        try {
            ch.memory += text;
            ch.memory += "\r\n";
            // Cut back to the limit once it is passed by half, so that the
            // copying stays in proportion to the lines logged.
            if (ch.memory.size() > g_memoryLimit + g_memoryLimit / 2)
                ch.memory.erase(0, ch.memory.size() - g_memoryLimit);
        } catch (...) {
        }
        return;
    }
    if (ch.state == HandleState::Failed) return;
    try {
        if (ch.state == HandleState::NotOpened) {
            std::string name = ch.fileName;
            // Added when the file is opened, so a later change of LogFileNumber does not rename
            // it. With number 2, channel 11 ends in "sail.txt_2_.txt".
            if (channel == 7 || channel == 11) name += "_" + std::to_string(LogFileNumber) + "_.txt";
            // Empties a file left from an earlier run; binary mode keeps "\r\n" as written.
            ch.file = std::fopen(name.c_str(), "wb");
            if (!ch.file) {
                ch.state = HandleState::Failed;
                return;
            }
            ch.state = HandleState::Open;
        }
        ch.pending += text;
        ch.pending += "\r\n";
        if (Immediate(channel) || ch.pending.size() > kBufferLimit || flush) WritePending(ch);
    } catch (...) {
        // Logging never fails its caller.
    }
}

void FlushDebugLogs() {
    for (TLogChannel c = 1; c <= kChannels; ++c) {
        bool pending;
        {
            // The lock ends with this block because DebugLog takes the same mutex; holding it over
            // the call would deadlock.
            std::lock_guard<std::mutex> lock(g_mutex);
            pending = g_initialised && !g_channels[c - 1].pending.empty();
        }
        // The empty line sent to force the write ends up in the log as a blank line.
        if (pending) DebugLog(c, std::string(), true);
    }
}

void LogDXResult(int32_t code, const std::string& text) {
    if (code == 0) {
        DebugLog(2, text + " OK.");
    } else if (code == -1) {
        DebugLog(2, text);
    } else {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(code));
        // Adding 0x778A0000 modulo 2^32 takes away 0x88760000: the code 8876000A is logged with 10
        // after it.
        const int32_t within = static_cast<int32_t>(static_cast<uint32_t>(code) + 0x778A0000u);
        DebugLog(2, text + hex + " " + std::to_string(within));
    }
}

void CloseDebugLogs() {
    // Comes before the lock, which it takes itself, and before the reset below, which discards
    // pending text.
    FlushDebugLogs();
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& ch : g_channels) {
        if (ch.file) std::fclose(ch.file);
        ch = Channel{};
    }
    g_initialised = false;
}

std::string DebugLogFileName(TLogChannel channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    InitLocked();
    if (channel < 1 || channel > kChannels) return {};
    return g_channels[channel - 1].fileName;
}

void KeepDebugLogsInMemory(size_t limit) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_memoryLimit = limit;
    // Before the first line (as at static initialisation) there is nothing to clear.
    if (g_initialised)
        for (auto& ch : g_channels) ch.memory.clear();
}

std::string DebugLogInMemory(TLogChannel channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (channel < 1 || channel > kChannels) return {};
    const std::string& m = g_channels[channel - 1].memory;
    // The stored text may exceed the limit by up to half, so it is trimmed again here; with limit
    // 0 the result is empty.
    return m.size() > g_memoryLimit ? m.substr(m.size() - g_memoryLimit) : m;
}

void FatalExitBox(const std::string& text) {
    // The _exit that follows skips static destructors, so FlushAtExit does not run and lines still
    // pending are lost.
    platform::ShowMessageBox("Fatal Application Exit", text, platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                             platform::TMsgAnswer::Ok);
    ::_exit(kFatalExitCode);
}

bool ShowWarning(bool show, const std::string& text) {
    if (show)
        platform::ShowMessageBox("Warning", "WARNING: " + text, platform::TMsgButtons::Ok, platform::TMsgKind::Warning,
                                 platform::TMsgAnswer::Ok);
    return show;
}

void TObjLog::DescribeItem(const void*) { DebugLog(9, name_ + " unknow object"); }

void TObjLog::Remove(const void* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
}

void TObjLog::Dump() {
    DebugLog(9, "start of " + name_);
    // Goes by index and reads the size each round, so an override of DescribeItem that changes the
    // list leaves no stale iterator.
    for (size_t i = 0; i < items_.size(); ++i) DescribeItem(items_[i]);
    DebugLog(9, "end of " + name_);
}

} // namespace korv
