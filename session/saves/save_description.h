#pragma once
// The description of a saved game (description.txt): the mission, the
// campaign save it came from, and the names of the other files of the save.
// The user's save name check and the check of the paths a save names live
// here too: both keep a save's files inside the profile and mission folders.
#include <cstdint>
#include <string>

#include "core/textfile.h"

namespace korv::session {

struct TSaveDescription {
    int32_t answer = 1;             // the branch answer; written only above 1
    bool campaign = false;          // a current campaign save: side and name
    std::string campaign_side, campaign_save;
    std::string mission;            // below "Missions\"
    std::string unit_identifiers;   // empty: not written
    std::string input_file;         // empty: none
    std::string output_file;        // a game-folder name; empty: none
    std::string map = "map.txt";
    std::string sail = "sail.txt";
    std::string dialogs = "dialogs.bin";
    bool saved_and_loaded = false;
    bool paused = false;
    bool complete = false;          // read: END_OF_SAVE was reached
};

void WriteSaveDescription(tsoubor& f, const TSaveDescription& d);
// Reads up to END_OF_SAVE or the end of the text; unknown tokens are
// skipped. A file entry that is missing stays empty.
TSaveDescription ReadSaveDescription(tsoubor& f);

// The names a save gives: the mission a plain name below "Missions\", every
// file of the save a plain relative name inside it, the output file below
// "UserProfiles\" or "Missions\". False with the reason in why.
bool SaveDescriptionPathsAreSafe(const TSaveDescription& d, std::string* why = nullptr);

// A name the user typed for a save: not empty, at most kMaxSaveNameLength
// characters, no "\", "/", ":", "..", or control characters. Checked before
// any file is touched.
constexpr size_t kMaxSaveNameLength = 64;
bool IsPlainSaveName(const std::string& name);

} // namespace korv::session
