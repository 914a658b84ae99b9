/*
 * Fills a unit's record with a 16-bit picture from a drawn face or an image file, derives a 32-bit
 * source from it, and shrinks that source into cached copies, one per width. MakeUnitPortrait
 * picks the way by object kind; a new picture must go through MakeScalingSource, since
 * GetScaledPortrait returns an empty layer without a source. Layers handed out point into a
 * record's copies, so they must not be used after the record is replaced or freed, or after
 * DropScaledPortraits.
 */
#include "gameui/panels/portrait_images.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "core/datafile.h"
#include "gameui/game_screen.h"
#include "gameui/icons/icon_table.h"
#include "gameui/portrait_hooks.h"
#include "graphics/pixel_format.h"
#include "graphics/row_convert.h"
#include "graphics/shrink.h"
#include "graphics/surf.h"
#include "graphics/tga.h"
#include "world/objects/objects.h"

namespace korv::gameui {

std::array<TPortraitImage, 2001> PortraitImages;

namespace {
// The humans' faces come from their composed portraits (none: the missing
// face); a building's picture is named by its icon group.
class TComposedFaces : public TPortraitSources {
public:
    bool DrawHumanFace(tclovek* h, tlayer& target) override { return DrawHumanPortrait(h, &target); }
    std::string BuildingGroupName(const tjednotka* b) override {
        const int32_t group = GetObjectIconGroup(b);
        // Groups 0 and 37 skip the table search and count as not found. The empty name that
        // results makes MakeUnitPortrait leave the building's record as it is.
        const int32_t i = group == 0 || group == 37 ? -1 : FindIconGroup(group);
        return i < 0 ? std::string() : std::string(IconGroupTable()[i].name);
    }
};
TComposedFaces no_sources;
TPortraitSources* sources = &no_sources;

constexpr const char* kMissingFace = "Interface\\MissingFace.TGA";
constexpr int32_t kFaceWidth = 80, kFaceHeight = 100;

// Width, height and picture must be set before this call, as the pixel count comes from the two
// sizes. The picture is read in the format that Display565 names at that moment.
void MakeScalingSource(TPortraitImage& image) {
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    image.source.assign(n, 0xFFFFFFFFu);
    if (n == 0) return;
    if (Display565) Convert565To32(image.picture.data(), image.source.data(), static_cast<int32_t>(n));
    else Convert555To32(image.picture.data(), image.source.data(), static_cast<int32_t>(n));
    // The fourth byte stays 255 (the converters leave it as they found it or set it).
    for (uint32_t& p : image.source) p |= 0xFF000000u;
}

TPortraitImage* Record(int32_t number) {
    return number >= 1 && number <= kMaxObjects ? &PortraitImages[static_cast<size_t>(number)] : nullptr;
}

std::string TwoDigits(int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
} // namespace

void SetPortraitSources(TPortraitSources* s) { sources = s != nullptr ? s : &no_sources; }

// Tries each column count and keeps the widest face. Example: 5 faces in 200 x 200 without gaps,
// natural height 100 and width 80. Two columns need 3 rows, so the height limit is 66 and the face
// shrinks to 52 x 65. Three columns need 2 rows and allow 66 x 82, which wins, as four columns
// leave only a width of 50.
TPortraitGrid ComputePortraitGrid(int32_t count, int32_t A, int32_t B, int32_t gap_y, int32_t gap_x, int32_t E,
                                  int32_t F) {
    TPortraitGrid best;
    if (E <= 0 || F <= 0) return best;
    const double tall = static_cast<double>(E) / F, wide = static_cast<double>(F) / E;
    for (int32_t c = 1; c <= count; ++c) {
        // Rounds up, so a last row that is only partly filled still gets its height: 5 faces in 2
        // columns take 3 rows.
        const int32_t r = (count + c - 1) / c;
        int32_t w = A / c - gap_x;
        if (w <= 0) continue;
        w = std::min(w, F);
        const int32_t hmax = std::min(B / r - gap_y, E);
        auto h = static_cast<int32_t>(std::nearbyint(tall * w));
        if (h >= hmax) {
            w = static_cast<int32_t>(wide * hmax);
            h = static_cast<int32_t>(std::nearbyint(tall * w));
        }
        // Because of >=, a later column count replaces an earlier one of equal width.
        if (w >= best.width) best = {r, c, w, h};
    }
    return best;
}

tlayer GetScaledPortrait(TPortraitImage& image, int32_t w, int32_t h) {
    tlayer out;
    if (w < 0 || h < 0 || w > kPortraitMaxWidth || w > image.width || h > image.height || image.source.empty())
        return out;
    std::vector<uint16_t>& copy = image.copies[static_cast<size_t>(w)];
    // Only an empty copy is built, so h counts just for the first request. After a copy of 50 x
    // 62, a request for 50 x 60 gets the 62 high one back, which is why the layer's height is read
    // from copy_heights and not from h.
    if (copy.empty()) {
        std::vector<uint32_t> work(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (!ShrinkImage32(reinterpret_cast<uint8_t*>(work.data()), w, h, w * 4,
                           reinterpret_cast<const uint8_t*>(image.source.data()), image.width, image.height,
                           image.width * 4))
            return out;
        copy.resize(work.size());
        if (Display565) Convert32To565(work.data(), copy.data(), static_cast<int32_t>(work.size()));
        else Convert32To555(work.data(), copy.data(), static_cast<int32_t>(work.size()));
        image.copy_heights[static_cast<size_t>(w)] = h;
    }
    out.dx = w;
    out.dy = image.copy_heights[static_cast<size_t>(w)];
    out.pitch = 2 * w;
    out.pixels = copy.data();
    out.clip = TRect{0, 0, out.dx, out.dy};
    out.is565 = Display565 ? 1 : 0;
    return out;
}

// Nation 1 with chassis 3, engine 1, control 2 and weapon 10 gives "vehimg-u-03-01-02-10.TGA"; a
// nation of 4 or more uses the letter n.
std::string VehiclePortraitFile(const tvehicle* v, const std::string& side_folder) {
    static constexpr char kNation[4] = {'n', 'u', 'a', 'r'};
    const char n = v->nation < 4 ? kNation[v->nation] : 'n';
    return "interface\\" + side_folder + "Faces\\vehimg-" + std::string(1, n) + "-" + TwoDigits(v->chassis) + "-" +
           TwoDigits(v->engine) + "-" + TwoDigits(v->control) + "-" + TwoDigits(v->weapon) + ".TGA";
}

bool LoadPortraitPicture(TPortraitImage& image, const std::string& file) {
    std::vector<uint8_t> data;
    TTgaImage tga;
    if (!ReadInterfaceImage("|" + file, data, tga) && !ReadInterfaceImage("|" + std::string(kMissingFace), data, tga))
        return false;
    // Freeing comes after a successful read, so the record keeps its old picture when the missing
    // face can't be read either. It must come before the new sizes are set, because it resets the
    // whole record, scaled copies included.
    FreePortraitImage(image);
    image.width = tga.width, image.height = tga.height;
    image.picture.assign(static_cast<size_t>(tga.width) * static_cast<size_t>(tga.height), 0);
    ConvertImageTo16(tga, image.picture.data(), tga.width * 2, nullptr);
    MakeScalingSource(image);
    return true;
}

void MakeUnitPortrait(int32_t number) {
    TPortraitImage* image = Record(number);
    if (image == nullptr) return;
    tjednotka* o = ObjectTable[number - 1];
    if (o == nullptr) return;
    if (tclovek* h = AsHuman(o)) {
        TLayerPtr face(create_layer(kFaceWidth, kFaceHeight, "PortraitFace"));
        if (face != nullptr && sources->DrawHumanFace(h, *face)) {
            FreePortraitImage(*image);
            image->width = kFaceWidth, image->height = kFaceHeight;
            image->picture.resize(static_cast<size_t>(kFaceWidth) * kFaceHeight);
            for (int32_t y = 0; y < kFaceHeight; ++y)
                std::copy(face->Row(y), face->Row(y) + kFaceWidth, image->picture.begin() + y * kFaceWidth);
            MakeScalingSource(*image);
        } else {
            LoadPortraitPicture(*image, kMissingFace);
        }
    } else if (const tvehicle* v = AsVehicle(o)) {
        LoadPortraitPicture(*image, VehiclePortraitFile(v, InterfaceSideFolderName));
    } else if (o->kind == kKindBuilding) {
        const std::string group = sources->BuildingGroupName(o);
        if (group.empty()) return;
        LoadPortraitPicture(*image, "Interface\\" + InterfaceSideFolderName + "Faces\\" + std::to_string(o->nation) +
                                        group + ".tga");
    }
}

void FreePortraitImage(TPortraitImage& image) { image = TPortraitImage{}; }

void FreePortraitImage(int32_t number) {
    if (TPortraitImage* image = Record(number)) FreePortraitImage(*image);
}

void MovePortraitImage(int32_t from, int32_t to) {
    TPortraitImage* a = Record(from);
    TPortraitImage* b = Record(to);
    if (a == nullptr || b == nullptr || a == b) return;
    *b = std::move(*a);
    // The move leaves the plain numbers (width, height, copy heights) behind in the old record, so
    // it is reset here. With equal numbers this would wipe the image itself, hence the a == b
    // test.
    FreePortraitImage(*a);
}

// Pictures and scaling sources stay, so the next request rebuilds a copy without reading a file
// and may fix a new height for its width.
void DropScaledPortraits() {
    for (TPortraitImage& image : PortraitImages)
        for (size_t w = 0; w < image.copies.size(); ++w) image.copies[w].clear(), image.copy_heights[w] = 0;
}

} // namespace korv::gameui
