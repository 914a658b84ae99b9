/*
 * Drives the loading of all rules: LoadGameDefinitions goes through a fixed list of files and then
 * a list of name tables. For each file, LoadGameInitFile opens the shared GameInitFile, looks for
 * the word GAMEINIT and passes control to the parser registered for each section name, which reads
 * on from the same file. Sections without a parser are skipped up to their end word. Errors leave
 * as exceptions after the file is closed, and only a load that gets through both lists is counted.
 */
#include "world/rules/definition_loader.h"

#include "core/textfile.h"
#include "world/rules/def_bio.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sides.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/definition_readers.h"
#include "world/rules/name_tables.h"

namespace korv {

// The one definition file open at a time, shared by the loader and every
// section parser.
tsoubor GameInitFile;

// Starts out on a function that does nothing, so the hook can be called before anyone has
// installed another.
TLoadingStepHook LoadingStepHook = IgnoreLoadingStep;

void IgnoreLoadingStep(int32_t, const std::string&) {}

namespace {

// Files load in this order, and it matters: ReadNationToken matches words against the nation table
// once max_nation is at least 1, and against four built-in words before that. Whatever fills the
// nations should therefore stay ahead of data that names them.
const char* const definition_files[] = {
    "objects",      "sides",         "grounds",      "grass",          "nations",        "buildings",
    "people",       "vehicles",      "env_shapes",   "environments",   "micrologic",     "technologies",
    "buildings_anim", "buildings_efects", "shapes",  "bio",            "upgrades",       "explosions",
    "exclamations", "voices",        "music",        "game",
};

const char* const name_tables[] = {"Exclamations", "TechNames", "BuildNames",
                                   "PeopleNames",  "BonusNames", "VehicleNames"};

// A parser starts with the section name already consumed and has to consume the section's end word
// itself, since the loader takes the next token as a new section name.
struct SectionParser {
    const char* name;
    void (*parse)();
};

// Names are compared exactly, so the spelling here has to be that of the data. A name with no
// match is not an error by itself; its section is skipped.
const SectionParser section_parsers[] = {
    {"OBJECTS", ParseObjectsSection},
    {"SIDES", ParseSidesSection},
    {"GROUNDS", ParseGroundsSection},
    {"GRASS", ParseGrassSection},
    {"NATIONS", ParseNationsSection},
    {"PEOPLE", ParsePeopleSection},
    {"BUILDINGS", ParseBuildingsSection},
    {"BUILDINGS_ANIM", ParseBuildingsAnim},
    {"BUILDINGS_EFECTS", ParseBuildingEffects},
    {"VEHICLES", ParseVehiclesSection},
    {"ENVIROMENTS", ParseEnvironmentsSection},
    {"MICROLOGIC", ParseMicrologicSection},
    {"TECHNOLOGIES", ParseTechnologiesSection},
    {"UPGRADES", ParseUpgradesSection},
    {"SHAPES", ParseShapesSection},
    {"BIOGRAPHIES", ParseBiographiesSection},
    {"EXPLOSIONS", ParseExplosionsSection},
    {"EXCLAMATIONS", ParseExclamationsSection},
    {"VOICES", ParseVoicesSection},
    {"MUSIC", ParseMusicSection},
    {"GAME", ParseGameSection},
};

} // namespace

// One failed load can come here twice, first from RaiseDefinitionError and then from the catch in
// LoadGameInitFile.
void CloseDefinitionFile() {
    if (!GameInitFile.missing) TextFileClose(GameInitFile);
}

void RaiseDefinitionError(const std::string& message, int32_t line) {
    CloseDefinitionFile();
    throw EReadException(message + " (at line " + std::to_string(line) + ")");
}

void SkipUnknownSection(const std::string& name) {
    // Kept because each later Token call moves the current line; a section that is never closed is
    // reported where it begins, not at the end of the file.
    const int32_t line = defparse::Line();
    // The loader also sends the end mark here when the file stops before END_OF_GAMEINIT, as no
    // parser has that name.
    if (IsEndMark(name)) RaiseDefinitionError("Unexpected end of file in GAMEINIT", line);
    const std::string end = "END_OF_" + name;
    for (;;) {
        const std::string t = defparse::Token();
        // Only the section's own end word stops the skip. For FOO that is END_OF_FOO, and other
        // end words in between are passed over.
        if (t == end) return;
        if (IsEndMark(t)) RaiseDefinitionError("Unknown identifier " + name, line);
    }
}

void LoadGameInitFile(const std::string& name) {
    TextFileOpen(GameInitFile, "data\\gameinit\\" + name + ".txt");
    try {
        bool found = false;
        for (;;) {
            const std::string t = defparse::Token();
            // Reaching the end before GAMEINIT is not an error; found stays false and nothing is
            // loaded.
            if (IsEndMark(t)) break;
            if (t == "GAMEINIT") {
                found = true;
                break;
            }
        }
        if (found) {
            for (;;) {
                const std::string section = defparse::Token();
                // Anything after this word is left unread.
                if (section == "END_OF_GAMEINIT") break;
                const SectionParser* parser = nullptr;
                for (const SectionParser& p : section_parsers)
                    if (section == p.name) {
                        parser = &p;
                        break;
                    }
                if (parser) parser->parse();
                else SkipUnknownSection(section);
            }
        }
    } catch (...) {
        // Errors raised past RaiseDefinitionError leave the file open; close
        // it all the same so that the next load starts clean.
        CloseDefinitionFile();
        // Cleared only after the close, which needs the flag to know whether there is a file to
        // close.
        GameInitFile.missing = false;
        throw;
    }
    CloseDefinitionFile();
    GameInitFile.missing = false;
}

// The array is built anew on each call, so the text shows the current maxima. A table with no
// entries shows as, for example, "wheels 1-0".
std::string DescribeGameDefinitions() {
    struct Count {
        const char* table;
        // Sides and nations are numbered from 0 and the other tables from 1.
        int32_t first, highest;
    };
    const Count counts[] = {
        {"sides", 0, max_side},
        {"nations", 0, max_nation},
        {"grounds", 1, max_ground},
        {"grass kinds", 1, max_grass},
        {"environment sets", 1, max_enviroment},
        {"human classes", 1, max_class},
        {"building kinds", 1, max_building},
        {"wheels", 1, max_wheel},
        {"chassis", 1, max_chassis},
        {"engines", 1, max_engine},
        {"controls", 1, max_control},
        {"weapons", 1, max_weapon},
        {"technologies", 1, max_tech},
        {"upgrades", 1, max_upgrade},
        {"explosions", 1, explosion_count},
        {"exclamation sets", 1, exclamation_count},
        {"voices", 1, voice_count},
        {"music tracks", 1, music_count},
    };
    std::string text = "Rules loaded:";
    for (const Count& c : counts) {
        // The text ends in a colon only before the first entry; later it ends in a digit, which
        // brings in the comma.
        text += text.back() == ':' ? " " : ", ";
        text += std::string(c.table) + " " + std::to_string(c.first) + "-" + std::to_string(c.highest);
    }
    return text;
}

namespace {
int32_t g_loads = 0;
}

void LoadGameDefinitions() {
    for (const char* name : definition_files) LoadGameInitFile(name);
    for (const char* name : name_tables) LoadNameTable(name);
    // Reached only if nothing above threw, so a failed load leaves the count unchanged.
    ++g_loads;
}

int32_t GameDefinitionLoads() { return g_loads; }

} // namespace korv
