#pragma once
// The saved games of the current profile as the load and save dialog lists
// them: each save's campaign code ("Am05 Bridge" is listed as "Am 05" with
// the name "Bridge"), the three sorts, the row texts and back, the campaign
// prefix a save made during a campaign mission gets, and deleting a save.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::frontend {

// The campaign code of a save name: the first two letters (RU, AM, AR, AP
// in any case), a digit among the next two and a blank, "A" or "B" fifth;
// the code text is those two letters, a blank and characters 3 to 5. Empty
// for a name without one.
std::string SaveCodeText(const std::string& name);

struct TSaveEntry {
    std::string code; // the campaign code text, or empty
    std::string file; // the save's name (without ".kvp")
    std::string text; // the name without its coded first five characters
    int64_t date = 0; // the file's or folder's time of change, in seconds
};

// The saves in the folder (a disk path): the ".kvp" files and the
// subfolders, without "___tmp" and "___interrupt" and without symbolic
// links, in name order.
std::vector<TSaveEntry> ListSaveEntries(const std::string& folder);

enum class TSaveSort : int32_t { ByText = 1, ByCode = 2, ByDate = 3 };
// By save text and by code ascending (byte-wise), by date newest first.
void SortSaveEntries(std::vector<TSaveEntry>& entries, TSaveSort sort);

// The list row: the code (or five blanks), the name column mark "#60 " and
// the name with its code braced ("{Am05 }Bridge").
std::u16string SaveRowText(const TSaveEntry& entry);
// The save's full name from a row's text (after "#60 ", braces removed).
std::string RowSaveName(const std::u16string& row);
// The save text of a row (the braced code left out).
std::string RowSaveText(const std::u16string& row);

// The prefix of a save made in campaign mission 1..20 of side 1..4 ("Am",
// "Ar", "Ru", "Ap" and "01 ".."15 ", "12a", "13a", "14a", "15a", "12b");
// empty outside campaigns.
std::string CampaignSavePrefix(int32_t side, int32_t mission);

// A name the save dialog may confirm: not empty and not "___interrupt".
bool ConfirmableSaveName(const std::string& name);

// Deletes the save of that name in the folder: its ".kvp" file when there
// is one, else its folder; a symbolic link is removed itself, never
// followed. Only a plain save name; failures are ignored (a locked file
// stays). False for a name that is not one.
bool DeleteSaveNamed(const std::string& folder, const std::string& name);

} // namespace korv::frontend
