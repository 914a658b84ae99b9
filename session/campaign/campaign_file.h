#pragma once
// The campaign store on disk: a slot written as text, or packed into a pak
// of its own beside it when the file lies in the profiles folder, and read
// back from either. Paths are game-folder names ("UserProfiles\...") or
// absolute ones.
#include <cstdint>
#include <string>

namespace korv::session {

// Writes the slot. The new file (text or pak) is made beside the old one and
// renamed into place, so a failure leaves the old file as it was; false with
// the reason in error then.
bool WriteCampaignFile(const std::string& path, int32_t slot, bool pack, std::string* error = nullptr);
// Empties the slot and reads the file (its pak, path base + ".kvp", when that
// exists; a game-folder name missing on the disk is looked up in the data). A missing or empty file leaves the slot empty; a damaged one
// raises and leaves it empty.
void ReadCampaignFile(const std::string& path, int32_t slot);

// The disk path of a game-folder name (an absolute name stays as it is).
std::string CampaignDiskPath(const std::string& path);

// Whether the path lies inside the profiles folder (GameFolder + "UserProfiles\").
bool IsInProfilesFolder(const std::string& path);

// Tests: the write step made to fail, 0 none: 1 the text, 2 the pak,
// 3 putting the new file in place; kCampaignWriteFailNextMission the .snm
// file of a save.
extern int32_t CampaignWriteFailStep;
inline constexpr int32_t kCampaignWriteFailNextMission = 4;

} // namespace korv::session
