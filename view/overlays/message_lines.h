#pragma once
// The texts over the map: the script's display lines and the dialogue's
// subtitles, wrapped into the game screen's text overlays, and the radio
// noise over the speaker's face.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tlayer;

// The pieces of the lines wrapped at the width, at most max pieces; each
// non-empty line starts with the prefix (its colour escape).
std::vector<std::u16string> WrapOverlayLines(const std::vector<std::u16string>& lines, int32_t width,
                                             int32_t max, const std::u16string& prefix);

// The display lines into the 15 message overlays (white, 400 pixels).
void DrawMessageLines(tlayer* layer);
// The speaker line and the subtitle into the 7 subtitle overlays (550
// pixels), and the face overlay.
void DrawDialogueSubtitle(tlayer* layer);

// Radio noise over a picture (random stream 19): now and then the whole
// picture moves left, every row a little more, and light streaks run along
// the rows.
void ApplyRadioNoise(tlayer* picture);

} // namespace korv
