#pragma once
// The developers' archive builders, run by command-line switches instead of
// starting the game. Sources are found under the game folder and under the
// developer root (PakDeveloperRoot) of the file system given (the host's
// unless a test or fuzz target gives its own); progress goes to standard
// output and log channel 1.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv {

// "make_facepak": builds or updates Data3.KVP from <developer root>/xichted/data.
void BuildFaceArchive(platform::TFileSystem& files = platform::HostFileSystem());
// "make_common": builds or updates Data1.KVP from the common data folders and
// the multiplayer maps.
void BuildCommonArchive(platform::TFileSystem& files = platform::HostFileSystem());
// "make_missions": builds or updates the archives of every campaign mission
// and its ground file under Disk2.
void BuildMissionArchives(platform::TFileSystem& files = platform::HostFileSystem());

// "make_sound": builds or updates Data2.KVP (the sound pak) from
// <developer root>/Sound: the effects, both nations' exclamations and the
// nature barks in the language's dialogue folders, the music, the three
// Data4 waves, and the game folder's desktop wave of the videos.
void BuildSoundArchive(platform::TFileSystem& files = platform::HostFileSystem());

// "make_intros": builds or updates Disk2/Data5.KVP (the videos pak) from the
// game folder's videos folder of the language, without the desktop wave
// (plocha_c.wav belongs to the sound pak).
void BuildIntroArchive(platform::TFileSystem& files = platform::HostFileSystem());

// When the first argument is exactly "make_intros": builds the videos pak
// and returns the exit code the program ends with (1).
std::optional<int> RunIntrosSwitch(const std::vector<std::string>& args,
                                   platform::TFileSystem& files = platform::HostFileSystem());

// When the first argument is exactly "make_sound": builds the sound pak
// and returns the exit code the program ends with (1).
std::optional<int> RunSoundPakSwitch(const std::vector<std::string>& args,
                                     platform::TFileSystem& files = platform::HostFileSystem());

// When the first argument is exactly "make_facepak": builds the face archive
// and returns true.
bool RunFacePakSwitch(const std::vector<std::string>& args, platform::TFileSystem& files = platform::HostFileSystem());
// When the first three arguments, joined with blanks and lower-cased, hold
// "make_missions" or "make_common": runs that builder and returns the exit
// code the program ends with (1). Otherwise nothing.
std::optional<int> RunArchiveBuildSwitches(const std::vector<std::string>& args,
                                           platform::TFileSystem& files = platform::HostFileSystem());

} // namespace korv
