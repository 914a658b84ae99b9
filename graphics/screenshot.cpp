/*
 * Turns the locked 16-bit back buffer into numbered picture files. One path encodes it as a bitmap
 * in memory; the other overwrites the pixel rows inside a loaded TGA template, whose header bytes
 * stay as they were. Both copy the pixels under the lock, unlock, scan the target folder for the
 * next number and write the buffer in one go. An empty path is returned when the back buffer, the
 * lock, the template or the write fails.
 */
#include "graphics/screenshot.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/datafile.h"
#include "core/log.h"
#include "graphics/pixel_format.h"
#include "graphics/row_convert.h"
#include "graphics/shrink.h"
#include "graphics/surf.h"
#include "graphics/tga.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace korv {

namespace {

// Low byte first, as bitmap headers need it: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Writes the whole buffer; a short write deletes the file.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the end shows in the
    // stream state tested next.
    out.close();
    if (out) return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    DebugLog(13, "Could not write " + path);
    return false;
}

} // namespace

std::string PictureNumberText(int32_t number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", number);
    return buf;
}

int32_t NextPictureNumber(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    int32_t highest = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec, the loop is skipped and the numbering starts at 1.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Keeps prefix and suffix from overlapping in a short name and the length subtractions
        // below from wrapping around.
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (!platform::EqualNoCaseAscii(name.substr(0, prefix.size()), prefix)) continue;
        if (!platform::EqualNoCaseAscii(name.substr(name.size() - suffix.size()), suffix)) continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits at most, so that std::stoi cannot overflow an int; longer numbers are passed
        // over.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        highest = std::max(highest, std::stoi(digits));
    }
    return highest + 1;
}

std::vector<uint8_t> MakeBitmap16(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitch, bool is565) {
    // Bitmap rows are padded to a multiple of 4 bytes: width 5 gives (10 + 3) & ~3 = 12, that is
    // 10 pixel bytes and 2 of padding.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 2 + 3) & ~3u;
    // File header, info header and the three colour masks: the pixels start at byte 66.
    const uint32_t dataOffset = 14 + 40 + 12;
    const uint32_t size = dataOffset + rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(size);
    out.push_back('B');
    out.push_back('M');
    Put32(out, size);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height)); // bottom-up
    Put16(out, 1);
    Put16(out, 16);
    Put32(out, 3); // bit fields
    Put32(out, rowBytes * static_cast<uint32_t>(height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, is565 ? 0xF800 : 0x7C00);
    Put32(out, is565 ? 0x07E0 : 0x03E0);
    Put32(out, 0x001F);
    // A positive height in the header means that the bottom row is stored first, so the top-down
    // source is walked backwards.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                static_cast<ptrdiff_t>(y) * pitch);
        for (int32_t x = 0; x < width; ++x) Put16(out, row[x]);
        for (uint32_t pad = static_cast<uint32_t>(width) * 2; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

std::string SaveScreenshot() {
    if (!BackSurf || !BackSurf->LockLayer()) return {};
    const std::vector<uint8_t> bmp =
        MakeBitmap16(BackSurf->pixels, BackSurf->width, BackSurf->height, BackSurf->pitch, Display565);
    // The pixels are already copied into bmp, so the layer is not held during the folder scan and
    // the disk write.
    BackSurf->Unlock();
    const std::string folder = platform::OutputFolder() + "Screenshots/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path =
        folder + "ScreenShot" + PictureNumberText(NextPictureNumber(folder, "ScreenShot", ".bmp")) + ".bmp";
    return WriteWhole(path, bmp) ? path : std::string();
}

std::string SaveGamePicture(bool useSaveTemplate) {
    std::string name = "Interface\\SaveTemplate.tga";
    if (!useSaveTemplate && BackSurf) {
        name = BackSurf->width == 640   ? "Interface\\SaveTemplate640.tga"
               : BackSurf->width == 800 ? "Interface\\SaveTemplate800.tga"
                                        : "Interface\\SaveTemplate1024.tga";
    }
    int32_t size = 0;
    auto block = LoadDataFileSized(name, size);
    if (!block || !BackSurf) return {};
    std::vector<uint8_t> tpl = std::move(*block);
    TTgaImage image;
    std::string error;
    if (!ParseTga(tpl.data(), tpl.size(), image, error) || image.depth != 16) {
        DebugLog(13, "Save template " + name + " refused: " + (error.empty() ? "not a 16-bit image" : error));
        return {};
    }
    // Locked only after the template has passed its checks, so the early returns above have
    // nothing to unlock.
    if (!BackSurf->LockLayer()) return {};
    const int32_t sw = BackSurf->width, sh = BackSurf->height;
    // Rebuilds the parser's pixel pointer as a writable one into tpl, so that the rows drawn below
    // end up in the buffer written to disk.
    uint8_t* pix = tpl.data() + (image.pixels - tpl.data());
    // Finds the stored row for a row counted from the top: in a bottom-up template of height 600,
    // top row 0 is stored row 599.
    const auto templateRow = [&](int32_t topRow) {
        return pix + static_cast<ptrdiff_t>(image.topDown ? topRow : image.height - 1 - topRow) * image.rowBytes;
    };
    // With equal widths the rows are copied unscaled; if the heights differ, the shorter one ends
    // the copy and further template rows keep their contents.
    if (image.width == sw) {
        for (int32_t y = 0; y < sh && y < image.height; ++y) {
            // The pitch is in bytes and the pointer steps in 16-bit pixels, hence the halving.
            const uint16_t* src = BackSurf->pixels + static_cast<ptrdiff_t>(y) * (BackSurf->pitch / 2);
            if (Display565) Convert565To555(src, templateRow(y), sw * 2);
            else std::memcpy(templateRow(y), src, static_cast<size_t>(sw) * 2);
        }
    } else {
        // With another width the picture goes through 32-bit buffers of 4 bytes per pixel: the
        // screen is widened, resampled to the template's size and packed to 555.
        std::vector<uint8_t> wide(static_cast<size_t>(sw) * sh * 4), small(static_cast<size_t>(image.width) * image.height * 4);
        for (int32_t y = 0; y < sh; ++y) {
            const uint16_t* src = BackSurf->pixels + static_cast<ptrdiff_t>(y) * (BackSurf->pitch / 2);
            if (Display565) Convert565To32(src, wide.data() + static_cast<size_t>(y) * sw * 4, sw);
            else Convert555To32(src, wide.data() + static_cast<size_t>(y) * sw * 4, sw);
        }
        ShrinkImage32(small.data(), image.width, image.height, image.width * 4, wide.data(), sw, sh, sw * 4);
        for (int32_t r = 0; r < image.height; ++r)
            Convert32To555(small.data() + static_cast<size_t>(r) * image.width * 4, templateRow(r), image.width);
    }
    BackSurf->Unlock();
    // These pictures go into the output folder itself, so their numbers run apart from those in
    // "Screenshots/".
    const std::string folder = platform::OutputFolder();
    const std::string path =
        folder + "ScreenShot" + PictureNumberText(NextPictureNumber(folder, "ScreenShot", ".tga")) + ".tga";
    return WriteWhole(path, tpl) ? path : std::string();
}

} // namespace korv
