/*
 * Manages the 16-bit pixel block behind each TSurf and converts TGA pictures into the display's
 * pixel layout. SetImageFile and SetSize only drop the old block and record what is wanted; the
 * block itself is made later, when Lock calls Activate and that calls CreateIDDS. The pixels and
 * pitch fields are valid only between Lock and Unlock, and dropping the block ends a lock too.
 * Surfaces without an owner are tracked on SurfaceList, while owned ones are announced through
 * SurfaceRegisterHook.
 */
#include "graphics/surf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "core/datafile.h"
#include "core/log.h"
#include "core/pakpath.h"
#include "graphics/game_fonts.h"
#include "graphics/pixel_format.h"
#include "graphics/row_convert.h"
#include "graphics/software_gamma.h"
#include "graphics/tga.h"

namespace korv {

TSurf* PrimSurf = nullptr;
TSurf* BackSurf = nullptr;
std::vector<TSurf*> SurfaceList;
uint32_t BlittedBytes = 0;
TSurfaceRegisterHook SurfaceRegisterHook = nullptr;
const uint16_t* ZIndexRamp = nullptr;
std::atomic<bool> ProgramClosing{false};

namespace {

std::thread::id g_mainThread;
std::atomic<int64_t> g_liveBlocks{0};

bool OnMainThread() {
    if (g_mainThread == std::thread::id()) g_mainThread = std::this_thread::get_id();
    return g_mainThread == std::this_thread::get_id();
}

std::string Hex8(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

} // namespace

// Recursive, so a thread that already holds it can still call Activate, which takes it again.
std::recursive_mutex& SurfaceMutex() {
    static std::recursive_mutex m;
    return m;
}

void SetSurfaceMainThread() { g_mainThread = std::this_thread::get_id(); }

int64_t LiveSurfaceBlocks() { return g_liveBlocks.load(); }

size_t FreeSurfaceList() {
    // Iterates over a copy because each destructor erases its surface from SurfaceList, which
    // would invalidate a loop over the list itself.
    const std::vector<TSurf*> all = SurfaceList;
    for (TSurf* s : all) delete s;
    SurfaceList.clear();
    return all.size();
}

TSurf::TSurf(const std::string& n, void* o, bool registered) : owner(o), name(n), font(&GameFonts[0]) {
    if (!registered) return;
    if (owner) {
        if (SurfaceRegisterHook) SurfaceRegisterHook(owner, this, true);
    } else {
        SurfaceList.push_back(this);
    }
}

TSurf::~TSurf() {
    if (owner) {
        if (SurfaceRegisterHook) SurfaceRegisterHook(owner, this, false);
    } else {
        // A surface built with registered false was never listed, so finding nothing here is
        // normal.
        auto it = std::find(SurfaceList.begin(), SurfaceList.end(), this);
        if (it != SurfaceList.end()) SurfaceList.erase(it);
    }
    DropBlock();
    if (PrimSurf == this) PrimSurf = nullptr;
    if (BackSurf == this) BackSurf = nullptr;
}

// Unlocks first because pixels points into store_. The live count falls only if a block was made,
// so repeated calls do no harm. Width and height stay, which lets a later Activate rebuild at the
// same size.
void TSurf::DropBlock() {
    Unlock();
    store_.clear();
    store_.shrink_to_fit();
    if (created_) --g_liveBlocks;
    created_ = false;
}

void TSurf::SetImageFile(const std::string& file) {
    verbose = true;
    DropBlock();
    FreeAlpha();
    imageFile = file;
    // The size is unknown until CreateIDDS has read the image, so callers see 0x0 before the first
    // activation.
    width = height = 0;
}

void TSurf::SetSize(int32_t w, int32_t h, bool /*noBackup: memory surfaces need no copy*/) {
    verbose = true;
    DropBlock();
    FreeAlpha();
    // With no file name, CreateIDDS takes the size given here and leaves the block black.
    imageFile.clear();
    width = w;
    height = h;
}

// Keeps the file name, size and colour key, so the next Activate makes the surface again; anything
// drawn on it since is gone.
void TSurf::Deactivate() {
    if (verbose) DebugLog(2, "Deactivating: " + name);
    DropBlock();
    FreeAlpha();
}

void TSurf::CreateIDDS() {
    std::vector<uint8_t> data;
    TTgaImage image;
    bool haveImage = false;
    if (!imageFile.empty()) {
        haveImage = ReadInterfaceImage(imageFile, data, image);
        if (haveImage) {
            width = image.width;
            height = image.height;
        } else {
            // An unreadable image ends in the exception below, because a size of 0x0 is refused.
            width = height = 0;
        }
    }
    // Dropping before making keeps the live count right when an existing block is remade: one down
    // here, one up below.
    DropBlock();
    FreeAlpha();
    if (width <= 0 || height <= 0)
        throw Error("Cannot create image(" + imageFile + "). Invalid dimensions: " + std::to_string(width) + "x" +
                    std::to_string(height));
    // Rows are packed without padding, hence the pitch of width * 2 elsewhere: 101 pixels make 202
    // bytes.
    store_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    created_ = true;
    ++g_liveBlocks;
    lost_ = false;
    std::ostringstream log;
    log << "Created \"" << name << "\" ," << width << "x" << height << " created in SYSTEM memory ("
        << Hex8(0x00000840u) << ")";
    DebugLog(2, log.str());
    // Must follow created_ = true, since SetColorKey works out the 16-bit key only for a made
    // surface. This applies a key that was set earlier.
    SetColorKey(colorKey);
    if (haveImage) {
        if (image.depth == 32) alpha.assign(store_.size(), 0);
        ConvertImageTo16(image, store_.data(), width * 2, image.depth == 32 ? alpha.data() : nullptr);
    }
}

void TSurf::FillContents(const std::vector<uint8_t>* imageData) {
    if (!created_) return;
    if (!imageFile.empty()) {
        std::vector<uint8_t> own;
        TTgaImage image;
        bool ok;
        if (imageData) {
            std::string error;
            ok = ParseTga(imageData->data(), imageData->size(), image, error);
            if (!ok) DebugLog(13, "Image " + imageFile + " refused: " + error);
        } else {
            ok = ReadInterfaceImage(imageFile, own, image);
        }
        // The block already has its size, so a picture of other dimensions is not converted and
        // the surface turns black instead.
        if (ok && image.width == width && image.height == height) {
            if (image.depth == 32) alpha.assign(store_.size(), 0);
            ConvertImageTo16(image, store_.data(), width * 2, image.depth == 32 ? alpha.data() : nullptr);
            return;
        }
    }
    std::fill(store_.begin(), store_.end(), 0);
}

void TSurf::SetColorKey(int32_t rgb) {
    colorKey = rgb;
    if (!created_) return;
    // Tested before bit 31, which -1 also has set; otherwise "no key" would become a white key.
    // For example, $00FF00FF is passed through gamma to match converted pixels, while $80FF00FF
    // gives the same colour without it.
    if (rgb == -1) {
        key16_ = -1;
        return;
    }
    uint16_t key = RGBTo16(static_cast<uint32_t>(rgb) & 0xFFFFFFu);
    if ((static_cast<uint32_t>(rgb) & 0x80000000u) == 0) ApplySoftwareGamma(key);
    key16_ = key;
}

bool TSurf::Activate() {
    if (ProgramClosing.load()) return false;
    std::lock_guard<std::recursive_mutex> l(SurfaceMutex());
    // Remaking the block would leave pixels dangling, so a locked surface is refused. Lock returns
    // early when already locked and never gets here.
    if (pixels) throw Error("Surface " + name + " locked, cannot activate it");
    if (!created_) CreateIDDS();
    const bool ok = RestoreIfLost();
    if (!ok) {
        std::ostringstream s;
        s << "ThreadID:" << std::this_thread::get_id() << " - Unable to activate: " << name;
        DebugLog(2, s.str());
    }
    return ok;
}

bool TSurf::RestoreIfLost() {
    if (!lost_) return true;
    // The screen pair and calls from other threads fail with lost_ still set, so a later
    // activation on the main thread can remake an ordinary surface. CreateIDDS clears the flag.
    if (this != PrimSurf && this != BackSurf && OnMainThread()) {
        DebugLog(2, "Lost: " + name);
        DebugLog(2, "Restore failed with 00000001, recreating " + name);
        CreateIDDS();
        return true;
    }
    return false;
}

bool TSurf::Lock() {
    // Locks do not nest: a second Lock succeeds, but a single Unlock ends both.
    if (pixels) return true;
    if (!Activate()) return false;
    pixels = store_.data();
    pitch = width * 2;
    return pixels != nullptr;
}

void TSurf::Unlock() {
    pixels = nullptr;
    pitch = 0;
}

bool TSurf::CheckLocked() {
    if (pixels) return true;
    DebugLog(2, name + " not locked !!!!!!!!!!!!!!!!!!!!!!!!!!");
    return false;
}

bool TSurf::LockLayer() {
    // Reset first, so a failed lock leaves no stale pixel pointer. Unlock does not clear the view,
    // which must not be used after it.
    layerView = tlayer{};
    if (!Lock()) return false;
    layerView.dx = width;
    layerView.dy = height;
    layerView.pitch = pitch;
    layerView.pixels = pixels;
    layerView.is565 = Display565 ? 1 : 0;
    layerView.clip = TRect{0, 0, width, height};
    return true;
}

std::string InterfacePath(const std::string& name) {
    if (!name.empty() && name[0] == '|') return name.substr(1);
    if (IsAbsolutePath(name)) return name;
    return "interface\\" + name;
}

void ConvertImageTo16(const TTgaImage& image, uint16_t* pixels, int32_t pitch, uint8_t* alphaRows) {
    for (int32_t i = 0; i < image.height; ++i) {
        uint16_t* dst = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(i) * pitch);
        // Clears the whole row, including any padding past the picture.
        std::memset(dst, 0, static_cast<size_t>(pitch));
        const uint8_t* src = image.Row(i);
        // The pitch is in bytes. A 100-pixel row with pitch 208 converts 100 pixels and leaves 8
        // bytes zero; with pitch 128 it is cut to 64 pixels.
        const int32_t n = std::min(image.width, pitch / 2);
        switch (image.depth) {
        case 8:
            if (Display565) ConvertPal8To565(src, dst, n, image.palette);
            else ConvertPal8To555(src, dst, n, image.palette);
            break;
        case 16:
            if (Display565) Convert555To565(src, dst, n * 2);
            else std::memcpy(dst, src, static_cast<size_t>(n) * 2);
            break;
        case 24:
            if (Display565) Convert24To565(src, dst, n);
            else Convert24To555(src, dst, n);
            break;
        case 32:
            if (alphaRows) {
                // Alpha rows are image.width bytes apart, whatever the pitch of the pixel rows.
                uint8_t* a = alphaRows + static_cast<ptrdiff_t>(i) * image.width;
                if (Display565) Convert32To565Alpha(src, dst, a, n);
                else Convert32To555Alpha(src, dst, a, n);
            } else {
                if (Display565) Convert32To565(src, dst, n);
                else Convert32To555(src, dst, n);
            }
            break;
        // A row of any other depth stays zero and skips the gamma step.
        default: continue;
        }
        // Gamma works on the packed 16-bit value, as in SetColorKey, so keyed pixels still equal
        // the key.
        for (int32_t x = 0; x < n; ++x) ApplySoftwareGamma(dst[x]);
    }
}

bool ReadInterfaceImage(const std::string& name, std::vector<uint8_t>& data, TTgaImage& image) {
    const std::string path = InterfacePath(name);
    auto block = ReadDataFile(path);
    if (!block) return false;
    data = std::move(*block);
    std::string error;
    if (!ParseTga(data.data(), data.size(), image, error)) {
        DebugLog(13, "Image " + path + " refused: " + error);
        data.clear();
        return false;
    }
    return true;
}

tlayer* LoadImageLayer(const std::string& name) {
    std::vector<uint8_t> data;
    TTgaImage image;
    if (!ReadInterfaceImage(name, data, image)) return nullptr;
    tlayer* l = create_layer(image.width, image.height, name);
    // No alpha buffer is passed, so the alpha of a 32-bit image is not kept.
    ConvertImageTo16(image, l->pixels, l->pitch, nullptr);
    return l;
}

} // namespace korv
