#pragma once
// Multiplayer map descriptions. A multiplayer map is a folder under
// "Missions\_Multiplayer\" holding one UTF-16 description per game type
// (MultiDesc<type>.wri, for ladder games CB_MultiDesc<type>.wri) and
// optionally a preview picture mappic.tga. A description names the game
// type, its texts, the team and player limits, the options the host may set
// and the teams and start positions of the map. The lobby parses the chosen
// one on every machine into MultiDesc.
#include "core/textfile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korv::multiplayer {

constexpr int32_t kMultiOptionCount = 30; // option indices 0..29
constexpr int32_t kMapTeamLast = 8;       // map teams 0..8 (0 holds the TEAMS limits)
constexpr int32_t kMapPositionLast = 8;   // start positions 1..8

// The language texts of the option choices and of map team 0's name.
constexpr int32_t kTextOptionOn = 483;
constexpr int32_t kTextOptionOff = 484;
constexpr int32_t kTextNoMapTeam = 843;

// One option's value and the hints of its choices.
struct tmultidescopt {
    int32_t value = 0;
    std::vector<std::u16string> hints;
};

// One map team: its name (empty when the description has no such team), its
// player limits (-1 for none) and the start positions that belong to it.
struct tmultimapteam {
    std::u16string name;
    int32_t minimum = -1, maximum = -1;
    std::array<uint8_t, 9> positions{}; // 1..8
    int32_t positionCount = 0;
};

// One start position: open when it allows at least one nation; nations is a
// set of bits, bit n (1 << n) for nation n = 1..3.
struct tmultiposition {
    uint8_t open = 0;
    std::u16string name;
    uint8_t nations = 0;
};

inline bool NationAllowed(const tmultiposition& p, int32_t nation) {
    return nation >= 1 && nation <= 3 && (p.nations & (1u << nation)) != 0;
}
// The nation bits of a description's letters: "U" nation 1, "A" 2, "R" 3,
// either case; other letters are ignored.
uint8_t NationLetters(const std::u16string& letters);

enum class TMultiOptionKind : uint8_t { NumEdit, CheckBox, ListBox };

// One option entry in file order, as the lobby makes its label and combo box
// from it. A NUMEDIT entry is read but makes no control.
struct TMultiDescOption {
    TMultiOptionKind kind = TMultiOptionKind::CheckBox;
    int32_t index = 0;
    std::u16string label;
    // The combo box's items: for a check box texts 483 (on) and 484 (off).
    std::vector<std::u16string> items;
    int32_t selected = 0; // the item selected at first
    int32_t value = 0;    // the option value the host sends at first
    // CHECKBOX: hint when off, hint when on; LISTBOX: one per item.
    std::vector<std::u16string> hints;
    int32_t minimum = 0, maximum = 0; // NUMEDIT only
};

// The value a changed option combo box sends for the selected item.
int32_t OptionValueOfItem(const TMultiDescOption& option, int32_t item);
// The hint a check box's combo box shows for the selected item (on for item
// 0, off for item 1); empty for other kinds.
std::u16string CheckBoxHintOfItem(const TMultiDescOption& option, int32_t item);

struct tmultidesc {
    int32_t gameType = 0;
    uint8_t randomNations = 0;
    int32_t highestOption = 0;
    std::array<tmultidescopt, kMultiOptionCount> options{};
    uint8_t addComputer = 0, canSpectate = 0;
    int32_t teamCount = 0; // TEAM entries
    std::array<tmultimapteam, 9> teams{};
    int32_t distinctPositions = 0, totalPositions = 0, sumOfMaxima = 0;
    std::array<tmultiposition, 9> positions{}; // 1..8
    std::u16string name;
    // Read and kept; the lobby does not use them.
    int32_t playersMin = 0, playersMax = 0, teamsMin = 0, teamsMax = 0;
    int32_t sidesPerTeamMin = 0, sidesPerTeamMax = 0, playersPerSideMin = 0, playersPerSideMax = 0;
    uint8_t sharedVisionDefault = 0, sharedVisionChangeable = 0;
    std::u16string description, rules;
    // The option entries in file order.
    std::vector<TMultiDescOption> entries;
    // The map name this record was parsed from.
    std::string mapName;
    // Whether the description file existed (without one the lobby shows no
    // options) and the text of the error that stopped its parse (empty when
    // none): the lobby shows it and the start check blocks with it.
    bool found = false;
    std::u16string error;
};

// The description of the lobby's current map, rebuilt by every parse.
extern tmultidesc MultiDesc;

// The file name of a map name's description: "Missions\_multiplayer\", the
// folder part, "CB_MultiDesc" (ladder) or "MultiDesc", the type, ".wri";
// then its language variant when a pak holds one.
std::string MultiDescFileName(const std::string& mapName, bool ladder);
// The folder and type parts of a map name "folder\type".
std::string MapFolderOf(const std::string& mapName);
std::string MapTypeOf(const std::string& mapName);

// Clears the record as before a parse; map team 0 is named with text 843.
void ResetMultiDesc(tmultidesc& desc);
// Parses one description (the reader positioned after the byte-order mark)
// into desc, which is reset first. Raises korv::Error with the format
// error's text. fileName is used in error texts.
void ParseMultiDescText(TUniSoubor& u, const std::string& fileName, tmultidesc& desc);
void ParseMultiDescBytes(std::span<const uint8_t> bytes, const std::string& fileName, tmultidesc& desc);
// Parses the description of a map name from the data paks. A missing file
// leaves desc reset with found false. A format error does not raise: its
// text goes into desc.error (the lobby shows it and the start stays
// blocked), so no machine's program ends on a host's map.
void LoadMultiDesc(const std::string& mapName, bool ladder, tmultidesc& desc);

// The map folders under Missions\_Multiplayer\ in the data paks, filtered by
// the allow and disallow lists of the game kind, without names beginning
// with "^". Raises "No multiplayer maps. How do you want to play?" when none
// is left.
std::vector<std::string> FillMapList(bool ladder);
// The raw game types of a map folder's descriptions, in file order.
std::vector<std::string> MapGameTypes(const std::string& folder, bool ladder);
// The type of the first description; raises "Multiplayer: Missing map WRI ! - "
// followed by the folder when it has none.
std::string FirstGameType(const std::string& folder, bool ladder);
// The types of a folder with the names the game type combo box shows
// (their localized names). Raises as FirstGameType for a folder without one.
struct TMapGameTypes {
    std::vector<std::string> types;
    std::vector<std::u16string> names;
};
TMapGameTypes FillGameTypes(const std::string& folder, bool ladder);
// The data name of a map folder's preview picture, empty when it has none.
std::string MapPictureName(const std::string& folder);
// Whether a map name received from the network may be used: its folder is
// one of the local map list (letter case aside) and its type names an
// existing description of the game kind. Nothing else from the network ever
// becomes a data name.
bool MapNameAcceptable(const std::string& mapName, const std::vector<std::string>& mapList, bool ladder);
// The lobby's parse of the map name the server announced: a name that is not
// acceptable is not looked up; the record is reset and its error is text 887
// with the name, so the start stays blocked with it.
constexpr int32_t kTextMapNotInstalled = 887;
void LoadLobbyMultiDesc(const std::string& mapName, const std::vector<std::string>& mapList, bool ladder,
                        tmultidesc& desc);

// The places of the option labels and combo boxes on the options panel:
// columns from (startX, startY); a label takes 23 pixels of height, a combo
// box its height + 10; before each entry, when y is past the panel height -
// 50, a new column starts a third of the panel width - 2 × startX further right.
struct TOptionPlace {
    int32_t labelX = 0, labelY = 0, comboX = 0, comboY = 0;
};
std::vector<TOptionPlace> LayoutMultiOptions(const std::vector<TMultiDescOption>& entries, int32_t panelWidth,
                                             int32_t panelHeight, int32_t startX, int32_t startY,
                                             int32_t comboHeight);

} // namespace korv::multiplayer
