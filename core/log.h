#pragma once
// Sixteen numbered log channels, each a text file created at its first line.
#include <cstdint>
#include <string>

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

} // namespace korv
