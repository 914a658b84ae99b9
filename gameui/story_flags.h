#pragma once
// The interface's two story flags: marks a saved game keeps with the
// numbered groups and gives back when it is loaded. A new game starts with
// both clear.
#include <array>

namespace korv::gameui {

std::array<bool, 2>& StoryFlags();
void ClearStoryFlags();

} // namespace korv::gameui
