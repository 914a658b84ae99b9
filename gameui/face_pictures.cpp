/*
 * Reads face picture files into the pixel buffers of a component's pictures and frees them again.
 * A load builds the path from the component's container, fetches the bytes and decodes them, and
 * the decoder checks depth and sizes before it changes its target. Users of a component share its
 * pixels through picture_refs, so each load needs a matching release.
 */
#include "gameui/face_pictures.h"

#include "core/datafile.h"
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "platform/error.h"

namespace korv {

void DecodeFacePicture(TXichtSubKomp& sub, const uint8_t* data, size_t size, const std::string& path) {
    // With five bytes assured, the header reads stay in bounds and size - 5 below cannot wrap.
    if (data == nullptr || size < 5) throw Error("Face picture " + path + " is too short for its header");
    const uint8_t bits = data[0];
    if (bits != 8 && bits != 16)
        throw Error("Face picture " + path + ": depth " + std::to_string(bits) + " (8 or 16 expected)");
    const uint32_t w = data[1] | (data[2] << 8), h = data[3] | (data[4] << 8);
    const uint64_t pixels = static_cast<uint64_t>(w) * h;
    if (pixels > static_cast<uint64_t>(MaxFacePicturePixels))
        throw Error("Picture 4x bigger than size of the window: " + path);
    // A 16-bit picture of 10 x 20 needs 400 bytes, so a file of at least 405; bytes past that are
    // ignored.
    const uint64_t bytes = pixels * (bits == 16 ? 2 : 1);
    if (size - 5 < bytes) throw Error("Face picture " + path + " is shorter than its size");
    sub.bits = bits;
    sub.width = static_cast<uint16_t>(w);
    sub.height = static_cast<uint16_t>(h);
    sub.pixels.assign(data + 5, data + 5 + bytes);
    if (bits == 16 && !Display565) {
        for (size_t i = 0; i + 1 < sub.pixels.size(); i += 2) {
            uint16_t p = static_cast<uint16_t>(sub.pixels[i] | (sub.pixels[i + 1] << 8));
            // The transparent word is left unconverted, so it still equals FaceTransparent16 on a
            // 555 display.
            if (p != FaceTransparent16) row_565_to_555(&p, 1);
            sub.pixels[i] = static_cast<uint8_t>(p & 255);
            sub.pixels[i + 1] = static_cast<uint8_t>(p >> 8);
        }
    }
}

std::string FacePicturePath(const TXichtKomp& k, const TXichtSubKomp& sub) {
    const std::string base = k.container != nullptr ? k.container->base_name + k.container->path : std::string();
    return base + "\\" + sub.file;
}

void LoadFacePicture(const TXichtKomp& k, TXichtSubKomp& sub) {
    const std::string path = FacePicturePath(k, sub);
    TTextRecord r;
    AssignFaceDataFile(r, path);
    if (!r.bound) throw Error("Cannot read face picture " + path);
    DecodeFacePicture(sub, r.bytes.data(), r.bytes.size(), path);
}

void LoadComponentImages(TXichtKomp& k) {
    if (k.picture_refs > 0) {
        if (k.picture_refs < 65535) ++k.picture_refs;
        return;
    }
    for (auto& p : k.pictures)
        if (p) LoadFacePicture(k, *p);
    // Set only after the loop: when a picture throws, the count stays 0 and the next call reads
    // them all again.
    k.picture_refs = 1;
}

void ReleaseComponentImages(TXichtKomp& k) {
    if (k.picture_refs == 0) return;
    if (--k.picture_refs > 0) return;
    // The last release swaps in empty vectors, which drops the memory that clear() would keep;
    // width and height stay.
    for (auto& p : k.pictures)
        if (p) std::vector<uint8_t>().swap(p->pixels);
}

void LoadAllTypeImages(TXichtTyp& t) {
    for (int32_t s = 1; s <= FaceSlots; ++s)
        for (auto& k : t.Container(s).components) LoadComponentImages(*k);
}

} // namespace korv
