#pragma once
// The video over the game screen's minimap that mission scripts play: an AVI
// of the active mod's folder (name + ".avi", with name + ".wav") in an AVI
// control over the minimap's picture area. Presentation only.
#include <string>

namespace korv {

class TAVIControl;

bool MinimapVideoExists(const std::string& name);
// flag: whether the map stays hidden under the video (the minimap's flag).
void PlayMinimapVideo(const std::string& name, bool loop, bool flag);
void StopMinimapVideo();
bool MinimapVideoActive();
// The game was paused or resumed: the video follows.
void MinimapVideoFollowPause(bool paused);
// The control (made on the first play; tests look at it).
TAVIControl* MinimapVideoControl();

} // namespace korv
