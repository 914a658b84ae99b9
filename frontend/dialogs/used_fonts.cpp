/*
 * Gathers the names of the fonts the interface draws with and, given a developer's data folder,
 * writes them to a list and copies the font files. UsedFontNames parses one side's templates after
 * another into the table that FindTemplate reads, looks up the caption colours of their elements,
 * and then reloads the current side's templates. The fonts of the colour entries and the fixed
 * game fonts join them before the list is sorted and stripped of repeats. DumpUsedFonts takes such
 * a list and reports in its result what it wrote, copied and missed.
 */
#include "frontend/dialogs/used_fonts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/ui_params.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/atomic_file.h"
#include "toolkit/interface_files.h"

namespace korv::frontend {

namespace fs = std::filesystem;

namespace {

// The font slot of a side in a colour entry: default (Alien), then the three sides.
constexpr const char* kSides[4] = {"Alien", "Amer", "Rus", "Arab"};
// The files of the five game fonts.
constexpr const char* kGameFontFiles[] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13",
                                          "tahoma_bold_20"};
// The font a colour entry's empty slot stands for.
constexpr const char* kDefaultFont = "tahoma_bold_10";

// Changes only A to Z and leaves other bytes alone, so the order and matching of names don't
// depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The names of the "[TEMPLATE name]" headers of a templates file.
std::vector<std::string> TemplateNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed, so a CRLF file leaves a carriage return that would hide
        // the closing bracket.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        constexpr const char* kHead = "[TEMPLATE ";
        // The head has 10 characters and the bracket is one more, so a size above 11 means a name
        // of at least one character: "[TEMPLATE ok]" has 13, and substr(10, 2) gives "ok".
        if (line.rfind(kHead, 0) == 0 && line.size() > 11 && line.back() == ']')
            names.push_back(line.substr(10, line.size() - 11));
    }
    return names;
}

} // namespace

std::vector<std::string> UsedFontNames() {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& f) {
        if (!f.empty()) names.push_back(f);
    };
    for (size_t slot = 0; slot < 4; ++slot) {
        const std::string file = UITemplatesFile(kSides[slot]);
        const auto block = ReadDataFile(file);
        if (!block) continue;
        const std::string text(block->begin(), block->end());
        try {
            ParseUITemplates(text, file);
        } catch (const Error& e) {
            DebugLog(1, std::string("Font list: ") + e.what());
            // A side whose templates don't parse adds no caption fonts; the remaining sides are
            // still read.
            continue;
        }
        for (const std::string& t : TemplateNames(text)) {
            const std::vector<OElement>* elements = FindTemplate(t);
            if (elements == nullptr) continue;
            for (const OElement& e : *elements) {
                if (e.CaptionColor.empty()) continue;
                const TColorParam* c = FindUIColorEntry(e.CaptionColor);
                if (c == nullptr) continue;
                // Here an empty slot counts as the default font, while the passes over whole
                // colour entries below let add drop it.
                add(c->font[slot].empty() ? kDefaultFont : c->font[slot]);
            }
        }
    }
    // The current side's templates again.
    try {
        // Without this the interface would go on with the templates of the last side parsed above.
        // A failure is logged and the list is still built.
        LoadUITemplates();
    } catch (const Error& e) {
        DebugLog(1, std::string("Font list: ") + e.what());
    }
    for (const std::string& n : UIColorNames())
        if (const TColorParam* c = FindUIColorEntry(n); c != nullptr)
            for (const std::string& f : c->font) add(f);
    for (const TColorParam& c : NumberedColors)
        for (const std::string& f : c.font) add(f);
    for (const char* f : kGameFontFiles) add(f);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    // unique drops only neighbours, so it relies on the sort comparing the same lowered names.
    // Which spelling of a repeated name survives is not fixed.
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }),
                names.end());
    return names;
}

// The root is joined without a separator, so it must end in one: "dev/" gives
// "dev/GameData/fonts". An early return leaves list_file and both font lists empty.
TUsedFontsResult DumpUsedFonts(const std::string& developerRoot, const std::vector<std::string>& names) {
    TUsedFontsResult r;
    if (developerRoot.empty()) return r;
    const std::string folder = platform::FindExistingName(developerRoot + "GameData/fonts");
    std::error_code ec;
    // Making the sub-folder also makes its missing parents, so the list file has a folder to go
    // into.
    fs::create_directories(folder + "/used", ec);
    if (ec) {
        DebugLog(1, "Font list: cannot make " + folder + "/used: " + ec.message());
        return r;
    }
    std::string text;
    for (const std::string& n : names) text += n + "\r\n";
    const std::string list = folder + "/Pouzite fonty.txt";
    std::string error;
    if (!platform::WriteFileAtomic(list, text, &error)) {
        DebugLog(1, "Font list: cannot write " + list + ": " + error);
        return r;
    }
    r.list_file = list;
    for (const std::string& n : names) {
        // Names come from the data: only plain file names are copied.
        if (n.find_first_of("/\\:") != std::string::npos || n == "." || n == "..") {
            r.missing.push_back(n);
            continue;
        }
        const std::string from = platform::FindExistingName(folder + "/" + n);
        if (!fs::is_regular_file(from, ec)) {
            r.missing.push_back(n);
            continue;
        }
        fs::copy_file(from, folder + "/used/" + n, fs::copy_options::overwrite_existing, ec);
        // A file that exists but can't be copied counts as missing too, so each name lands in
        // exactly one of the two lists.
        if (ec) r.missing.push_back(n);
        else r.copied.push_back(n);
    }
    return r;
}

} // namespace korv::frontend
