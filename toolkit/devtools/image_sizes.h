#pragma once
// The rebuild of an interface side's picture size file, for the interface
// designers. It works only inside the developers' folder (the korv.ini
// setting "DeveloperRoot"): without it the tool says so and writes nothing.
#include <string>

namespace korv {

// The size file text for the ".tga" pictures of folder, sorted by name: per
// picture "File=" its name without the extension, "Width=", "Height=" and an
// empty line. A picture that cannot be read raises korv::Error naming it.
std::string ImageSizesText(const std::string& folder);

// Rebuilds <root>GameData/Interface/<side>/edit/sizes.txt from the pictures of
// that folder. The old file is kept as sizes.bak until the new one is in
// place; a failing step raises korv::Error and leaves the backup.
void RebuildImageSizesIn(const std::string& developerRoot, const std::string& side);

// The current side's rebuild under the DeveloperRoot setting. False, with a
// message box, when the setting is missing or a step failed.
bool RebuildImageSizes();

// The message shown while DeveloperRoot is not set.
inline constexpr const char* kNoDeveloperRoot =
    "The interface developer tools need the folder of the developers' data: set DeveloperRoot in korv.ini.";

} // namespace korv
