/*
 * Loads the game's fixed set of fonts and reports the outcome. LoadGameFonts refreshes the file
 * list, fills GameFonts and notes the requested names in g_loadedFrom; DescribeGameFonts reads all
 * three, so it has to run afterwards.
 */
#include "graphics/game_fonts.h"

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pakvfs.h"

namespace korv {

TDXFont GameFonts[kGameFontCount];
std::vector<std::string> FontNames;

namespace {

const char* const kFontFiles[kGameFontCount] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12",
                                                "tahoma_bold_13", "tahoma_bold_20"};
// These names already carry the folder because they go straight to TDXFont, past the language
// lookup of LoadDXFont.
const char* const kJapaneseFontFiles[kGameFontCount] = {
    "fonts\\Arial Unicode MS 12,0", "fonts\\Arial Unicode MS 14,0", "fonts\\Arial Unicode MS 15,0",
    "fonts\\Arial Unicode MS 19,0", "fonts\\Arial Unicode MS 21,0"};

// Parallel to GameFonts: a font that failed to load has an empty name of its own, so the report
// takes the name from here.
std::string g_loadedFrom[kGameFontCount];

} // namespace

void ListFonts() {
    TFileList list;
    FindDataFiles("fonts", "*", "", nullptr, nullptr, list);
    FontNames.clear();
    for (const auto& item : list.Items()) FontNames.push_back(item.Name);
}

void LoadDXFont(TDXFont& font, const std::string& name) {
    const std::string local = LangCode.empty() ? std::string() : "fonts\\" + LangCode + "\\" + name;
    // The choice rests on existence alone: a language file that exists but is refused leaves the
    // font empty, with no second try.
    font = TDXFont(!local.empty() && DataFileExists(local) ? local : "fonts\\" + name);
}

void LoadGameFonts() {
    ListFonts();
    for (int i = 0; i < kGameFontCount; ++i) {
        if (IsJapanese) {
            GameFonts[i] = TDXFont(kJapaneseFontFiles[i]);
            g_loadedFrom[i] = kJapaneseFontFiles[i];
        } else {
            LoadDXFont(GameFonts[i], kFontFiles[i]);
            g_loadedFrom[i] = kFontFiles[i];
        }
    }
}

std::string DescribeGameFonts() {
    std::string loaded, missing;
    for (int i = 0; i < kGameFontCount; ++i) {
        std::string& to = GameFonts[i].Loaded() ? loaded : missing;
        to += (to.empty() ? "" : ", ") + g_loadedFrom[i];
    }
    return "fonts: " + std::to_string(FontNames.size()) + " files in fonts; loaded " +
           (loaded.empty() ? std::string("none") : loaded) + (missing.empty() ? "" : "; missing " + missing);
}

} // namespace korv
