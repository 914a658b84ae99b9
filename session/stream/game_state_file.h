#pragma once
// The game-state stream: a whole map with everything on it, in the keyword
// grammar of the save stream. Mission maps (text, or binary beside them) and
// the map.bin of saved games are both read and written here; nodes.bin holds
// the graphic hexes beside the stream.
//
// A damaged stream raises SaveLoadError (" at line n" or " at byte n") or
// korv::Error with one of the count texts; the caller reports it and the
// program goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "world/map/mapgrid.h"

namespace korv::session {

// Writes folder + fileName in the form SaveBinaryMode selects, and
// folder + "nodes.bin".
void WriteGameStateFile(const std::string& folder, const std::string& fileName);
// Reads folder + fileName in the form SaveBinaryMode selects. A saved game
// (savedGame) counts crate and boarding times from the loaded tick, a
// mission map from tick 0.
void ReadGameStateFile(const std::string& folder, const std::string& fileName, bool savedGame = false);
// The same over bytes given directly (tools, tests, fuzzing); nodes.bin is
// looked for in folder.
void ReadGameStateBytes(std::vector<uint8_t> bytes, const std::string& folder, bool savedGame = false);

// The unit pass's budget, rotation and dialogue switches of the stream read
// last, put in place once (the preparation of a run calls it after the
// reset it would otherwise do). False when the stream did not carry them.
bool RestoreLoadedUnitPass();

// The widest and tallest map a stream's SIZE may give; 0 (the default)
// leaves the grid's own limits. Runs that must stay small (the fuzz target)
// set one: a map's hex and node rows are made, tinted and cleared for every
// stream read, and the node rows of a map the grid's size take megabytes
// where a small map's take a few kilobytes. A larger SIZE is refused as one
// that does not fit.
extern int32_t StreamMapSideLimit;

// nodes.bin: the first eight bytes of every graphic hex of the current map.
void WriteNodesFile(const std::string& folder);
// False (nothing changed) when the file is missing or not a nodes file;
// a file that does not fit the current map raises SaveLoadError.
bool ReadNodesFile(const std::string& path);
bool ReadNodesBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> MakeNodesBytes();

// Kept with the game state and written back as read: the fog type, the
// mouse-text flag and the MUCHY_RECT rectangle (x, y, width, height).
struct TStreamExtras {
    int32_t fog_type = 0;
    bool mouse_texts = false;
    int32_t rect[4] = {};
    bool old_scale = false; // SMALL_VERSION: positions scaled by 14/9 and 12/8
};
TStreamExtras& StreamExtras();

} // namespace korv::session
