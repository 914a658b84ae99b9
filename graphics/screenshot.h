#pragma once
// Pictures of the screen: the F12 screenshot (a 16-bit .bmp of the back
// buffer in the "Screenshots" folder) and the save-game picture (the back
// buffer resampled into a 16-bit TGA template), each under the next free
// number.
#include <string>
#include <vector>

namespace korv {

// The full path of the written file, or empty when nothing was written.
std::string SaveScreenshot();
std::string SaveGamePicture(bool useSaveTemplate);

// The next number for files "<prefix>NNN<suffix>" in the folder: the highest
// number found + 1, 1 when there is none. Every digit after the prefix counts,
// so that ScreenShot1000 follows ScreenShot999 and is followed by ScreenShot1001.
int32_t NextPictureNumber(const std::string& folder, const std::string& prefix, const std::string& suffix);
// The number with at least three digits.
std::string PictureNumberText(int32_t number);

// A 16-bit bitmap file of 565 or 555 rows (top-down rows in, pitch in bytes).
std::vector<uint8_t> MakeBitmap16(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitch, bool is565);

} // namespace korv
