#pragma once
// The developers' archive builders, run by command-line switches instead of
// starting the game. Sources are found under the game folder and under the
// developer root (PakDeveloperRoot); progress goes to standard output and log
// channel 1.
#include <optional>
#include <string>
#include <vector>

namespace korv {

// "make_facepak": builds or updates Data3.KVP from <developer root>/xichted/data.
void BuildFaceArchive();
// "make_common": builds or updates Data1.KVP from the common data folders and
// the multiplayer maps.
void BuildCommonArchive();
// "make_missions": builds or updates the archives of every campaign mission
// and its ground file under Disk2.
void BuildMissionArchives();

// "make_sound": builds or updates Data2.KVP (the sound pak) from
// <developer root>/Sound: the effects, both nations' exclamations and the
// nature barks in the language's dialogue folders, the music, the three
// Data4 waves, and the game folder's desktop wave of the videos.
void BuildSoundArchive();

// When the first argument is exactly "make_sound": builds the sound pak
// and returns the exit code the program ends with (1).
std::optional<int> RunSoundPakSwitch(const std::vector<std::string>& args);

// When the first argument is exactly "make_facepak": builds the face archive
// and returns true.
bool RunFacePakSwitch(const std::vector<std::string>& args);
// When the first three arguments, joined with blanks and lower-cased, hold
// "make_missions" or "make_common": runs that builder and returns the exit
// code the program ends with (1). Otherwise nothing.
std::optional<int> RunArchiveBuildSwitches(const std::vector<std::string>& args);

} // namespace korv
