/*
 * Keeps two program-wide flags and hands them out by reference for reading and writing.
 */
#include "gameui/story_flags.h"

namespace korv::gameui {

namespace {
std::array<bool, 2> flags{};
} // namespace

std::array<bool, 2>& StoryFlags() { return flags; }
void ClearStoryFlags() { flags = {}; }

} // namespace korv::gameui
