/*
 * Reads the text description of a multiplayer map into a tmultidesc, and lists the maps, game
 * types and pictures that go with it. A lobby load checks the map name against the known maps,
 * resets the record, reads the file and parses it token by token; a parse error ends as text in
 * the record, not as an exception. The reader holds a single current token, so a key has to be
 * looked up before its arguments are read. Functions that must offer a choice throw when there is
 * nothing to choose.
 */
#include "multiplayer/lobby/multi_desc.h"

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/lang.h"
#include "core/pakvfs.h"
#include "core/widestr.h"
#include "gameui/panels/name_texts.h"
#include "platform/error.h"

#include <algorithm>
#include <memory>

namespace korv::multiplayer {

tmultidesc MultiDesc;

namespace {

const std::string kMultiFolder = "Missions\\_multiplayer\\";
// The most items a list option takes: more is a damaged file.
constexpr int32_t kMaxListItems = 64;

std::string Narrow(const std::u16string& text) { return platform::Utf16ToCp1252(text); }

// The keys of a description, at the top level and between TEAMS_DEFINITION
// and its end.
enum class TKey : uint8_t {
    None, Name, Description, Rules, PlayersMin, PlayersMax, TeamsMin, TeamsMax, SidesPerTeamMin, SidesPerTeamMax,
    PlayersPerSideMin, PlayersPerSideMax, SharedVisionDefault, SharedVisionChangeable, AddComputer, CanSpectate,
    RandomNations, GameType, NumEdit, CheckBox, ListBox, Teams, TeamsDefinition, EndTeamsDefinition, Team, Players,
    Position
};

// The upper case of a word (as WideUpperCase spells it) in buffer, when it
// is short enough to be a key and all of it is ASCII; empty otherwise, when
// no key can be that word. Kept out of line: the fuzz build leaves its test
// a character out of its tracing.
constexpr size_t kLongestKey = 24; // SHARED_VISION_CHANGEABLE
using TKeyBuffer = std::array<char, kLongestKey>;
[[gnu::noinline]] std::string_view UpperKey(std::u16string_view word, TKeyBuffer& buffer) {
    // The longest key has 24 characters, so a longer word is refused before anything is written to
    // the buffer.
    if (word.size() > buffer.size()) return {};
    for (size_t i = 0; i < word.size(); ++i) {
        const char16_t upper = platform::FoldCase(word[i]);
        // Tested on the folded letter, so the cast to char below loses nothing.
        if (upper >= 0x80) return {};
        buffer[i] = static_cast<char>(upper);
    }
    // The view points into the caller's buffer, which therefore has to outlive it.
    return {buffer.data(), word.size()};
}

// The key a word names, letter case aside; None for any other word. One
// lookup instead of a comparison per key.
[[gnu::noinline]] TKey KeyOf(std::u16string_view word) {
    struct TKeyName {
        std::string_view name;
        TKey key;
    };
    static constexpr TKeyName kKeys[] = {
        {"NAME", TKey::Name},
        {"DESCRIPTION", TKey::Description},
        {"RULES", TKey::Rules},
        {"PLAYERS_MIN", TKey::PlayersMin},
        {"PLAYERS_MAX", TKey::PlayersMax},
        {"NUMBER_OF_TEAMS_MIN", TKey::TeamsMin},
        {"NUMBER_OF_TEAMS_MAX", TKey::TeamsMax},
        {"SIDES_PER_TEAM_MIN", TKey::SidesPerTeamMin},
        {"SIDES_PER_TEAM_MAX", TKey::SidesPerTeamMax},
        {"PLAYERS_PER_SIDE_MIN", TKey::PlayersPerSideMin},
        {"PLAYERS_PER_SIDE_MAX", TKey::PlayersPerSideMax},
        {"SHARED_VISION_DEFAULT", TKey::SharedVisionDefault},
        {"SHARED_VISION_CHANGEABLE", TKey::SharedVisionChangeable},
        {"ADDCOMP_BUTTON", TKey::AddComputer},
        {"CANSPECTATE", TKey::CanSpectate},
        {"RANDOMNATIONS", TKey::RandomNations},
        {"GAMETYPE", TKey::GameType},
        {"NUMEDIT", TKey::NumEdit},
        {"CHECKBOX", TKey::CheckBox},
        {"LISTBOX", TKey::ListBox},
        {"TEAMS", TKey::Teams},
        {"TEAMS_DEFINITION", TKey::TeamsDefinition},
        {"END_TEAMS_DEFINITION", TKey::EndTeamsDefinition},
        {"TEAM", TKey::Team},
        {"PLAYERS", TKey::Players},
        {"POSITION", TKey::Position},
    };
    TKeyBuffer buffer;
    const std::string_view upper = UpperKey(word, buffer);
    // An empty view, from a word too long or not ASCII, equals no entry, as none has an empty
    // name, and falls through to None.
    for (const TKeyName& k : kKeys)
        if (k.name == upper) return k.key;
    return TKey::None;
}

// The reader of one description: every argument read checks for the end of
// the text, so a cut file raises a clear error instead of reading the end
// mark as a value.
class TDescReader {
public:
    // The source is held by reference and has to outlive the reader; the file name is copied for
    // use in error messages.
    TDescReader(TUniSoubor& u, const std::string& fileName) : u_(u), file_(fileName) {}

    // The next token, valid until the next read.
    const std::u16string& Token() {
        // The end mark is let through here, because at the top level it is the normal finish;
        // NextArgument throws on it.
        ReadUniToken(u_, token_);
        return token_;
    }
    const std::u16string& Last() const { return token_; }
    // The key the last token names (None for any other word).
    TKey Key() { return KeyOf(token_); }
    // Returns a copy, unlike Token, so the text survives the next read.
    std::u16string Argument() { return NextArgument(); }
    int32_t Int() { return TokenToInt(Narrow(NextArgument())); }
    bool Bool() {
        const std::u16string& token = NextArgument();
        // Compared exactly, unlike the keys: a token "true" throws.
        if (token == u"TRUE") return true;
        if (token == u"FALSE") return false;
        throw Error("Expected 'TRUE' or 'FALSE', but '" + Narrow(token) + "' found.");
    }
    // An argument name that must appear as written (letter case aside).
    void Expect(const std::string& name) {
        const std::u16string& token = NextArgument();
        if (!SameTextAscii(Narrow(token), name))
            throw Error("Expected '" + name + "', but found '" + Narrow(token) + " in '" + file_ + "'");
    }
    // Words up to the closing key, each appended after one blank.
    std::u16string Words(std::string_view closing, const std::string& missing) {
        std::u16string text;
        for (;;) {
            ReadUniToken(u_, token_);
            if (IsEndMark(token_)) throw Error(missing);
            TKeyBuffer buffer;
            // The closing key has to be given in capitals and within 24 characters, or it would
            // never match. A word that is too long or not ASCII gives an empty view and is
            // therefore kept as text. The words A and B come back as " A B", with a leading blank.
            if (UpperKey(token_, buffer) == closing) return text;
            text += u' ';
            text += token_;
        }
    }
    int32_t OptionIndex() {
        const int32_t index = Int();
        // NoteOption uses this index on desc.options without a check of its own, so a bad one has
        // to stop here.
        if (index < 0 || index >= kMultiOptionCount)
            throw Error("Option index " + std::to_string(index) + " out of range in '" + file_ + "'");
        return index;
    }
    const std::string& File() const { return file_; }

private:
    const std::u16string& NextArgument() {
        ReadUniToken(u_, token_);
        if (IsEndMark(token_)) throw Error("Unexpected end of MultiDesc in '" + file_ + "'");
        return token_;
    }

    TUniSoubor& u_;
    std::string file_;
    std::u16string token_; // the last token read
};

// Records an option in two ways: entries keeps the options in file order, while options is
// addressed by index. A repeated index overwrites the value and hints in options but still adds
// another entry.
void NoteOption(tmultidesc& desc, TMultiDescOption option) {
    desc.highestOption = std::max(desc.highestOption, option.index);
    // A number edit raises highestOption and joins entries, but leaves options untouched.
    if (option.kind != TMultiOptionKind::NumEdit) {
        desc.options[static_cast<size_t>(option.index)].value = option.value;
        desc.options[static_cast<size_t>(option.index)].hints = option.hints;
    }
    // The move comes last because the lines above still read the option.
    desc.entries.push_back(std::move(option));
}

// The words min, max and default have to stand in this order: NUMEDIT 3 Gold min 0 max 10 default
// 5 Hint gives index 3, label Gold, minimum 0, maximum 10, value 5 and a single hint.
void ReadNumEdit(TDescReader& r, tmultidesc& desc) {
    TMultiDescOption o;
    o.kind = TMultiOptionKind::NumEdit;
    o.index = r.OptionIndex();
    o.label = r.Argument();
    r.Expect("min");
    o.minimum = r.Int();
    r.Expect("max");
    o.maximum = r.Int();
    r.Expect("default");
    o.value = r.Int();
    o.hints.push_back(r.Argument());
    NoteOption(desc, std::move(o));
}

void ReadCheckBox(TDescReader& r, tmultidesc& desc) {
    TMultiDescOption o;
    o.kind = TMultiOptionKind::CheckBox;
    o.index = r.OptionIndex();
    o.label = r.Argument();
    r.Expect("default");
    const bool on = r.Bool();
    o.items = {TextById(kTextOptionOn), TextById(kTextOptionOff)};
    // The on text is item 0 while the value for on is 1, so the two run opposite ways: default
    // TRUE gives selected 0 and value 1, FALSE gives selected 1 and value 0.
    o.selected = on ? 0 : 1;
    o.value = on ? 1 : 0;
    // The hints are stored by value, not by item, which is why CheckBoxHintOfItem swaps them.
    o.hints.push_back(r.Argument()); // when off
    o.hints.push_back(r.Argument()); // when on
    NoteOption(desc, std::move(o));
}

void ReadListBox(TDescReader& r, tmultidesc& desc) {
    TMultiDescOption o;
    o.kind = TMultiOptionKind::ListBox;
    o.index = r.OptionIndex();
    o.label = r.Argument();
    r.Expect("count");
    const int32_t count = r.Int();
    // At least one item is needed, since the default has to name one: with count 1 only default 0
    // passes.
    if (count < 1 || count > kMaxListItems)
        throw Error("List count " + std::to_string(count) + " out of range in '" + r.File() + "'");
    r.Expect("items");
    for (int32_t i = 0; i < count; ++i) o.items.push_back(r.Argument());
    r.Expect("default");
    o.selected = r.Int();
    if (o.selected < 0 || o.selected >= count)
        throw Error("List default " + std::to_string(o.selected) + " out of range in '" + r.File() + "'");
    o.value = o.selected;
    // There has to be one hint per item, in item order; with fewer, the reader would take the
    // following keys as hints.
    for (int32_t i = 0; i < count; ++i) o.hints.push_back(r.Argument());
    NoteOption(desc, std::move(o));
}

// Reads up to END_TEAMS_DEFINITION. PLAYERS and POSITION apply to the team of the last TEAM entry,
// or to team 0 before the first one. A word that is no key of this section is skipped, whereas the
// top level throws on it.
void ReadTeamsDefinition(TDescReader& r, tmultidesc& desc) {
    int32_t current = 0;
    for (;;) {
        if (IsEndMark(r.Token())) throw Error("Missing END_TEAMS_DEFINITION");
        const TKey key = r.Key();
        if (key == TKey::EndTeamsDefinition) return;
        if (key == TKey::Team) {
            const int32_t t = r.Int();
            const std::u16string name = r.Argument();
            // teamCount counts TEAM entries, repeats included, and is tested before it is raised,
            // so the entry that brings it to kMapTeamLast + 1 is the last one accepted.
            if (desc.teamCount > kMapTeamLast) throw Error("Prekrocen pocet tymu na mape !");
            if (t < 0 || t > kMapTeamLast)
                throw Error("Team " + std::to_string(t) + " out of range in '" + r.File() + "'");
            current = t;
            desc.teams[static_cast<size_t>(t)].name = name;
            desc.teams[static_cast<size_t>(t)].positionCount = 0;
            ++desc.teamCount;
        } else if (key == TKey::Players) {
            tmultimapteam& team = desc.teams[static_cast<size_t>(current)];
            team.minimum = r.Int();
            team.maximum = r.Int();
            desc.sumOfMaxima += team.maximum;
        } else if (key == TKey::Teams) {
            // Inside the section TEAMS sets the range of team 0, whatever team is current, and
            // adds nothing to sumOfMaxima.
            desc.teams[0].minimum = r.Int();
            desc.teams[0].maximum = r.Int();
        } else if (key == TKey::Position) {
            const int32_t p = r.Int();
            const std::u16string name = r.Argument();
            const std::u16string letters = r.Argument();
            if (p < 1 || p > kMapPositionLast)
                throw Error("Position " + std::to_string(p) + " out of range in '" + r.File() + "'");
            tmultiposition& pos = desc.positions[static_cast<size_t>(p)];
            // An empty name marks a position not met before, so this test has to come before the
            // name is set below. A named position listed for two teams adds 1 to distinctPositions
            // and 2 to totalPositions.
            if (pos.name.empty()) ++desc.distinctPositions;
            tmultimapteam& team = desc.teams[static_cast<size_t>(current)];
            team.positions[static_cast<size_t>(p)] = 1;
            ++team.positionCount;
            ++desc.totalPositions;
            // The position record is shared by the teams, so the last entry for a position decides
            // its name, nations and whether it is open.
            pos.name = name;
            pos.nations = NationLetters(letters);
            // Letters that name no nation leave the set at 0, which closes the position.
            pos.open = pos.nations != 0 ? 1 : 0;
        }
    }
}

// Tells whether a name can be one step of a path without leading out of the folder it is appended
// to. The backslash is not looked for here; the callers split at it or test for it themselves.
bool PlainNamePart(const std::string& part) {
    if (part.empty() || part == "." || part == "..") return false;
    return part.find_first_of("/:") == std::string::npos;
}

std::vector<std::string> ListNames(const std::string& folder, const std::string& fileMask,
                                   const std::string& folderMask, const TModList* only, const TModList* except) {
    TFileList list;
    // A null pointer and an unset list both go on as null.
    FindDataFiles(folder, fileMask, folderMask, only && *only ? &**only : nullptr,
                  except && *except ? &**except : nullptr, list);
    std::vector<std::string> names;
    for (const TFileInfo& f : list.Items()) names.push_back(f.Name);
    return names;
}

// Loads the game type names of the current language and mod afresh: the
// lobby asks for them only when a map is chosen.
void LoadMultiDescriptions() {
    const std::string name = LocalizeDataName("Texts\\MultiDesc.wri");
    // Clearing when the file is missing keeps names loaded earlier from staying in use.
    if (DataFileExists(name)) gameui::MultiDescriptions.LoadFromFile(name);
    else gameui::MultiDescriptions.Clear();
}

} // namespace

// Sets bit 1 for U, bit 2 for A and bit 3 for R, in either case, and ignores other characters; bit
// 0 stays clear. "UR" gives 2 + 8 = 10.
uint8_t NationLetters(const std::u16string& letters) {
    uint8_t set = 0;
    for (char16_t c : letters) {
        if (c == u'U' || c == u'u') set |= 1u << 1;
        else if (c == u'A' || c == u'a') set |= 1u << 2;
        else if (c == u'R' || c == u'r') set |= 1u << 3;
    }
    return set;
}

// For a check box the item has to be 0 or 1; the same formula also turns a value back into its
// item.
int32_t OptionValueOfItem(const TMultiDescOption& option, int32_t item) {
    return option.kind == TMultiOptionKind::CheckBox ? 1 - item : item;
}

std::u16string CheckBoxHintOfItem(const TMultiDescOption& option, int32_t item) {
    if (option.kind != TMultiOptionKind::CheckBox || option.hints.size() < 2) return {};
    if (item == 0) return option.hints[1];
    if (item == 1) return option.hints[0];
    return {};
}

// Splits at the last backslash, as MapTypeOf does: "Isle\Duel" gives folder "Isle" and type
// "Duel". Without a backslash the whole name is the folder and the type is empty.
std::string MapFolderOf(const std::string& mapName) {
    const size_t slash = mapName.rfind('\\');
    return slash == std::string::npos ? mapName : mapName.substr(0, slash);
}

std::string MapTypeOf(const std::string& mapName) {
    const size_t slash = mapName.rfind('\\');
    return slash == std::string::npos ? std::string() : mapName.substr(slash + 1);
}

// Before localisation, "Isle\Duel" gives Missions\_multiplayer\Isle\MultiDescDuel.wri, or
// CB_MultiDescDuel.wri in the same folder for the ladder. An empty type leaves just the prefix and
// the extension.
std::string MultiDescFileName(const std::string& mapName, bool ladder) {
    const std::string name = kMultiFolder + MapFolderOf(mapName) + "\\" + (ladder ? "CB_MultiDesc" : "MultiDesc") +
                             MapTypeOf(mapName) + ".wri";
    return LocalizeDataName(name);
}

void ResetMultiDesc(tmultidesc& desc) {
    // The map name is the one member that survives a reset, so it is moved out before the record
    // is destroyed.
    std::string keepName = std::move(desc.mapName);
    // Made afresh in place: assigning a fresh record would move every one of
    // its members (and end the fresh one's).
    std::destroy_at(&desc);
    // Between these two calls desc is no live object, so nothing may touch it there.
    std::construct_at(&desc);
    desc.mapName = std::move(keepName);
    desc.teams[0].name = TextById(kTextNoMapTeam);
}

// The keys may come in any order, and a repeated plain key replaces the earlier value. An
// exception leaves the record partly filled, so the caller has to discard it, as LoadMultiDesc
// does with a reset.
void ParseMultiDescText(TUniSoubor& u, const std::string& fileName, tmultidesc& desc) {
    ResetMultiDesc(desc);
    TDescReader r(u, fileName);
    for (;;) {
        if (IsEndMark(r.Token())) break;
        switch (r.Key()) {
        case TKey::Name: desc.name = r.Argument(); break;
        case TKey::Description: desc.description = r.Words("END_OF_DESCRIPTION", "Missing END_OF_DESCRIPTION"); break;
        case TKey::Rules: desc.rules = r.Words("END_OF_RULES", "Missing END_OF_RULES"); break;
        case TKey::PlayersMin: desc.playersMin = r.Int(); break;
        case TKey::PlayersMax: desc.playersMax = r.Int(); break;
        case TKey::TeamsMin: desc.teamsMin = r.Int(); break;
        case TKey::TeamsMax: desc.teamsMax = r.Int(); break;
        case TKey::SidesPerTeamMin: desc.sidesPerTeamMin = r.Int(); break;
        case TKey::SidesPerTeamMax: desc.sidesPerTeamMax = r.Int(); break;
        case TKey::PlayersPerSideMin: desc.playersPerSideMin = r.Int(); break;
        case TKey::PlayersPerSideMax: desc.playersPerSideMax = r.Int(); break;
        case TKey::SharedVisionDefault: desc.sharedVisionDefault = r.Bool() ? 1 : 0; break;
        case TKey::SharedVisionChangeable: desc.sharedVisionChangeable = r.Bool() ? 1 : 0; break;
        case TKey::AddComputer: desc.addComputer = r.Bool() ? 1 : 0; break;
        case TKey::CanSpectate: desc.canSpectate = r.Bool() ? 1 : 0; break;
        // A bare flag: unlike the keys above it, it reads no argument, and its presence alone sets
        // it.
        case TKey::RandomNations: desc.randomNations = 1; break;
        case TKey::GameType: desc.gameType = r.Int(); break;
        case TKey::NumEdit: ReadNumEdit(r, desc); break;
        case TKey::CheckBox: ReadCheckBox(r, desc); break;
        case TKey::ListBox: ReadListBox(r, desc); break;
        // Takes no arguments at this level, so the token after it has to be a key again.
        case TKey::Teams: break;
        case TKey::TeamsDefinition: ReadTeamsDefinition(r, desc); break;
        // TEAM, PLAYERS and POSITION also end here when they stand outside a team section.
        default: throw Error("Unexpected identifier in MultiDesc: \"" + Narrow(r.Last()) + "\"");
        }
    }
    // Set after the whole text is read, so it replaces both the name from the reset and any given
    // by a TEAM 0 entry.
    desc.teams[0].name.assign(1, u'?');
    desc.found = true;
}

void ParseMultiDescBytes(std::span<const uint8_t> bytes, const std::string& fileName, tmultidesc& desc) {
    TUniSoubor u;
    UniFileOpenBytes(u, bytes);
    ParseMultiDescText(u, fileName, desc);
}

// A name that is not plain, or one without a readable file, leaves a reset record that keeps only
// the map name, with no error text and no exception.
void LoadMultiDesc(const std::string& mapName, bool ladder, tmultidesc& desc) {
    desc.mapName = mapName;
    ResetMultiDesc(desc);
    // A map name is one folder and one type: anything else names no map.
    const std::string folder = MapFolderOf(mapName), type = MapTypeOf(mapName);
    if (!PlainNamePart(folder) || (!type.empty() && !PlainNamePart(type)) ||
        std::count(mapName.begin(), mapName.end(), '\\') > 1)
        return;
    const std::string file = MultiDescFileName(mapName, ladder);
    const auto bytes = DataFileExists(file) ? ReadDataFile(file) : std::nullopt;
    if (!bytes) return;
    try {
        ParseMultiDescBytes(*bytes, file, desc);
    } catch (const Error& e) {
        // Reset again so that nothing of the half-read description remains. As the file was there,
        // found is set all the same, and callers have to look at error to tell this from a good
        // description.
        ResetMultiDesc(desc);
        desc.found = true;
        desc.error = Cp1252ToUtf16(e.what());
    }
}

// Names that are empty or start with '^' are left out, so a folder with nothing else in it throws
// just like an empty one. The ladder flag switches both the allow and the disallow list.
std::vector<std::string> FillMapList(bool ladder) {
    std::vector<std::string> names;
    // A file mask no name can match: only the folders are listed.
    for (std::string& n : ListNames("Missions\\_multiplayer", ":", "*", ladder ? &AllowListCB : &AllowList,
                                    ladder ? &DisallowListCB : &DisallowList))
        if (!n.empty() && n[0] != '^') names.push_back(std::move(n));
    if (names.empty()) throw Error("No multiplayer maps. How do you want to play?");
    return names;
}

std::vector<std::string> MapGameTypes(const std::string& folder, bool ladder) {
    const std::string prefix = ladder ? "CB_MultiDesc" : "MultiDesc";
    std::vector<std::string> types;
    if (!PlainNamePart(folder) || folder.find('\\') != std::string::npos) return types;
    for (const std::string& n : ListNames(kMultiFolder + folder, prefix + "*.wri", "", nullptr, nullptr)) {
        // The length test leaves room for the extension, so "MultiDesc.wri" still counts and gives
        // an empty type. For "MultiDescDuel.wri" the prefix is 9 long and the dot stands at 13, so
        // the 4 characters "Duel" are cut out.
        if (n.size() < prefix.size() + 4 || !SameTextAscii(n.substr(0, prefix.size()), prefix)) continue;
        const size_t dot = n.rfind('.');
        types.push_back(n.substr(prefix.size(), dot - prefix.size()));
    }
    return types;
}

std::string FirstGameType(const std::string& folder, bool ladder) {
    const std::vector<std::string> types = MapGameTypes(folder, ladder);
    if (types.empty()) throw Error("Multiplayer: Missing map WRI ! - " + folder);
    // The order of the file listing decides which type is first.
    return types.front();
}

TMapGameTypes FillGameTypes(const std::string& folder, bool ladder) {
    TMapGameTypes out;
    out.types = MapGameTypes(folder, ladder);
    if (out.types.empty()) throw Error("Multiplayer: Missing map WRI ! - " + folder);
    // The names have to be loaded before the loop looks them up; names[i] then belongs to
    // types[i].
    LoadMultiDescriptions();
    for (const std::string& t : out.types) out.names.push_back(gameui::GetMultiDescription(Cp1252ToUtf16(t)));
    return out;
}

std::string MapPictureName(const std::string& folder) {
    if (!PlainNamePart(folder) || folder.find('\\') != std::string::npos) return {};
    const std::string name = kMultiFolder + folder + "\\mappic.tga";
    return DataFileExists(name) ? name : std::string();
}

bool MapNameAcceptable(const std::string& mapName, const std::vector<std::string>& mapList, bool ladder) {
    // A bare folder name is refused here, even where its description has an empty type; such a map
    // has to be written with the closing backslash, as "Isle\".
    if (std::count(mapName.begin(), mapName.end(), '\\') != 1) return false;
    const std::string folder = MapFolderOf(mapName), type = MapTypeOf(mapName);
    const auto known = [&](const std::vector<std::string>& names, const std::string& name) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameTextAscii(n, name); });
    };
    // The folder is tested first, so the disk is searched for types only in a folder that is on
    // the list.
    return known(mapList, folder) && known(MapGameTypes(folder, ladder), type);
}

void LoadLobbyMultiDesc(const std::string& mapName, const std::vector<std::string>& mapList, bool ladder,
                        tmultidesc& desc) {
    if (MapNameAcceptable(mapName, mapList, ladder)) {
        LoadMultiDesc(mapName, ladder, desc);
        return;
    }
    // The description is not opened for an unknown map; the record keeps the name, and error
    // carries a text that mentions it.
    desc.mapName = mapName;
    ResetMultiDesc(desc);
    FormatTextById(kTextMapNotInstalled, {mapName}, desc.error);
}

std::vector<TOptionPlace> LayoutMultiOptions(const std::vector<TMultiDescOption>& entries, int32_t panelWidth,
                                             int32_t panelHeight, int32_t startX, int32_t startY,
                                             int32_t comboHeight) {
    std::vector<TOptionPlace> places;
    // For a panel 900 wide and startX 20 the columns lie 300 - 40 = 260 apart.
    const int32_t columnWidth = panelWidth / 3 - 2 * startX;
    int32_t x = startX, y = startY;
    for (const TMultiDescOption& e : entries) {
        // Tested before an option is placed. With panelHeight 300, startY 20 and comboHeight 24
        // each option takes 23 + 34 = 57, so labels stand at 20, 77, 134, 191 and 248; the next
        // would be at 305, beyond 250, and opens a new column at 20.
        if (y > panelHeight - 50) {
            y = startY;
            x += columnWidth;
        }
        TOptionPlace p;
        if (e.kind != TMultiOptionKind::NumEdit) {
            p.labelX = x;
            p.labelY = y;
            y += 21 + 2;
            p.comboX = x;
            p.comboY = y;
            y += comboHeight + 10;
        }
        // A number edit gets a default place and takes up no height, but it is still pushed so
        // that places[i] belongs to entries[i].
        places.push_back(p);
    }
    return places;
}

} // namespace korv::multiplayer
