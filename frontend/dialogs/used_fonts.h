#pragma once
// The developers' font list: the fonts the interface draws with, for the
// designers who ship a data set. It lists the fonts the dialog templates of
// the four sides caption with (the fonts their colour entries name for that
// side), every font of the UI colour entries, and the five game fonts, and
// copies those font files out of the developers' data beside the list.
#include <string>
#include <vector>

namespace korv::frontend {

// The used fonts, sorted and each once (names compare without case).
// Reads each side's templates from the data and restores the current
// side's templates afterwards.
std::vector<std::string> UsedFontNames();

struct TUsedFontsResult {
    std::string list_file;             // the list written, "" when it could not be
    std::vector<std::string> copied;   // the fonts copied
    std::vector<std::string> missing;  // listed fonts the developers' folder lacks
};

// Writes the names, one a line, into <root>GameData/fonts/"Pouzite fonty.txt"
// and copies each listed font file of that folder into its sub-folder
// "used". Without a root nothing is written (list_file stays empty).
TUsedFontsResult DumpUsedFonts(const std::string& developerRoot, const std::vector<std::string>& names);

} // namespace korv::frontend
