// Writing and reading description.txt, and the checks of the names in it.
#include "session/saves/save_description.h"

#include "core/pakpath.h"

namespace korv::session {

namespace {

// Writes an entry whose value is the rest of its line; an empty value is passed on as it is.
void Line(tsoubor& f, const std::string& key, const std::string& value) {
    WriteToken(f, key);
    WriteTokenLn(f, value);
}

// The next token as a value; the empty text at the end of the file.
std::string Value(tsoubor& f) {
    std::string t = ReadToken(f);
    return IsEndMark(t) ? std::string() : t;
}

// An empty name means that the save has no such file, so there is nothing to refuse.
bool SafeEntry(const std::string& name) { return name.empty() || IsSafeRelativeName(name); }

} // namespace

// The reader works token by token, so entries may share a line: ANSWER, INPUT_FILE, OUTPUT_FILE
// and SAVED_AND_LOADED are written without a line end of their own.
void WriteSaveDescription(tsoubor& f, const TSaveDescription& d) {
    WriteTokenLn(f, "SAVE");
    IncIndent(f, 2);
    if (d.campaign) {
        // An answer of 1 is left out because the reader starts from 1. The answer belongs to the
        // campaign entry, so outside a campaign it is not written at all.
        if (d.answer > 1) {
            WriteToken(f, "ANSWER");
            WriteInt(f, d.answer);
        }
        WriteToken(f, "CAMPAIGN");
        WriteToken(f, d.campaign_side);
        WriteTokenLn(f, d.campaign_save);
    }
    Line(f, "MISSION", d.mission);
    if (!d.unit_identifiers.empty()) Line(f, "UNIT_IDENTIFIERS", d.unit_identifiers);
    if (!d.input_file.empty()) {
        WriteToken(f, "INPUT_FILE");
        WriteToken(f, d.input_file);
    }
    if (!d.output_file.empty()) {
        WriteToken(f, "OUTPUT_FILE");
        WriteToken(f, d.output_file);
    }
    Line(f, "MAP", d.map);
    Line(f, "SAIL", d.sail);
    if (d.saved_and_loaded) WriteToken(f, "SAVED_AND_LOADED");
    Line(f, "DIALOGS", d.dialogs);
    if (d.paused) WriteTokenLn(f, "GAMEWASPAUSED");
    DecIndent(f, 2);
    WriteTokenLn(f, "END_OF_SAVE");
}

TSaveDescription ReadSaveDescription(tsoubor& f) {
    TSaveDescription d;
    // The struct's defaults suit writing. Cleared here, a missing MAP stays empty and
    // ReadSavedGame can refuse it, where "map.txt" would hide the gap.
    d.map.clear();
    d.sail.clear();
    d.dialogs.clear();
    for (;;) {
        const std::string t = ReadToken(f);
        // Returning with complete still false is how ReadSavedGame learns that the text was cut
        // short.
        if (IsEndMark(t)) return d;
        if (t == "END_OF_SAVE") {
            d.complete = true;
            return d;
        }
        if (t == "MISSION") {
            d.mission = Value(f);
        } else if (t == "ANSWER") {
            const std::string n = Value(f);
            // An ANSWER with nothing after it counts as 1, and TokenToInt is not given an empty
            // text.
            d.answer = n.empty() ? 1 : TokenToInt(n);
        } else if (t == "CAMPAIGN") {
            d.campaign = true;
            d.campaign_side = Value(f);
            d.campaign_save = Value(f);
        } else if (t == "INPUT_FILE") {
            d.input_file = Value(f);
        } else if (t == "OUTPUT_FILE") {
            d.output_file = Value(f);
        } else if (t == "MAP") {
            d.map = Value(f);
        } else if (t == "UNIT_IDENTIFIERS") {
            d.unit_identifiers = Value(f);
        } else if (t == "SAIL") {
            d.sail = Value(f);
        } else if (t == "DIALOGS") {
            d.dialogs = Value(f);
        } else if (t == "SAVED_AND_LOADED") {
            d.saved_and_loaded = true;
        } else if (t == "GAMEWASPAUSED") {
            d.paused = true;
        }
    }
}

bool SaveDescriptionPathsAreSafe(const TSaveDescription& d, std::string* why) {
    auto refuse = [why](const std::string& what, const std::string& name) {
        if (why) *why = "The saved game names " + what + " \"" + name + "\" outside its folders";
        return false;
    };
    // An empty mission passes here; ReadSavedGame refuses it with a message of its own.
    if (!d.mission.empty() && !IsSafeRelativeName(d.mission)) return refuse("the mission", d.mission);
    const std::pair<const char*, const std::string*> entries[] = {{"the file", &d.input_file},
                                                                  {"the file", &d.map},
                                                                  {"the file", &d.sail},
                                                                  {"the file", &d.unit_identifiers},
                                                                  {"the file", &d.dialogs}};
    for (const auto& [what, name] : entries)
        if (!SafeEntry(*name)) return refuse(what, *name);
    // The output file lies outside the save, so a relative name is not enough and it must also
    // start with one of two folders: "Missions\out.txt" passes, "Data\out.txt" is refused.
    if (!d.output_file.empty() && (!IsSafeRelativeName(d.output_file) ||
                                   !(HasPrefixText("UserProfiles\\", d.output_file) ||
                                     HasPrefixText("Missions\\", d.output_file))))
        return refuse("the output file", d.output_file);
    return true;
}

bool IsPlainSaveName(const std::string& name) {
    // The length counts bytes, so 33 letters of two bytes each make 66 and are too many. Two dots
    // in a row are refused anywhere: "a.b" passes, "a..b" does not.
    if (name.empty() || name.size() > kMaxSaveNameLength || name.find("..") != std::string::npos) return false;
    // Read as unsigned char because bytes above 127 would be negative in a signed char and fall
    // under the test for control characters, refusing accented names.
    for (const unsigned char c : name)
        if (c < 32 || c == 127 || c == '\\' || c == '/' || c == ':') return false;
    return true;
}

} // namespace korv::session
