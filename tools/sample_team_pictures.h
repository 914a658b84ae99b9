#pragma once
// The pictures of the team screens for every side: the info panel's skill,
// life and experience bars and its class icons, under
// <side>/edit/special/. The caller's writer stores each 0xAARRGGBB picture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv::tools {

using TPictureWriter =
    std::function<void(int32_t w, int32_t h, const std::vector<uint32_t>& argb, const std::string& path)>;

// Returns the number of pictures written.
int32_t WriteTeamScreenPictures(const std::string& interface_dir, const TPictureWriter& write);

} // namespace korv::tools
