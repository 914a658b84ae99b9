#pragma once
// Surfaces: the program's 16-bit pictures in memory. The screen pair (the
// primary surface and the back buffer every frame is painted into), the
// image of every widget, the cursor buffers and any picture made from an
// interface image or drawn at run time. A surface is made lazily on first
// use, from its image file (a TGA read through the data paks) or as a black
// block of its size; it is plain memory and is never lost, but the restore
// path stays for tests (MarkLost).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/layer.h"

namespace korv {

class TDXFont;
struct TTgaImage;

// Blend modes of BltClipped.
enum : uint32_t { kBltBlend50 = 1, kBltCheckerboard = 2 };
// Options of DrawSurf and DrawLayer.
enum : uint32_t { kDrawKeyed = 1, kDrawZPlane = 2, kDraw34 = 4, kDraw50 = 8 };

class TSurf {
public:
    // owner: the widget that owns the surface (registered through the
    // toolkit's hook) or none (the surface goes on the global list).
    // registered false: neither (the screen pair).
    TSurf(const std::string& name, void* owner = nullptr, bool registered = true);
    virtual ~TSurf();
    TSurf(const TSurf&) = delete;
    TSurf& operator=(const TSurf&) = delete;

    void* owner = nullptr;
    std::string name;
    std::string imageFile;
    std::vector<uint8_t> alpha; // one byte per pixel of a 32-bit image, rows top-down
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorKey = -1; // $00RRGGBB, -1 none, bit 31: the value without software gamma
    uint16_t* pixels = nullptr; // while locked
    int32_t pitch = 0;          // bytes per row while locked
    tlayer layerView;
    bool systemMemory = false;
    const TDXFont* font = nullptr;
    bool verbose = false;

    void SetImageFile(const std::string& file);
    void SetSize(int32_t w, int32_t h, bool noBackup);
    void Deactivate();
    void FreeAlpha() { alpha.clear(); alpha.shrink_to_fit(); }

    bool Activate();
    bool RestoreIfLost();
    void CreateIDDS();
    // Fills the made surface: from the image (read when none is passed), else black.
    void FillContents(const std::vector<uint8_t>* image);
    void SetColorKey(int32_t rgb);

    bool Lock();
    void Unlock();
    bool CheckLocked();
    bool LockLayer();

    // Whether the pixel block exists, and direct access to it (blits, tests).
    bool Exists() const { return created_; }
    uint16_t* Memory() { return store_.data(); }
    const uint16_t* Memory() const { return store_.data(); }
    int32_t MemoryPitch() const { return width * 2; }
    // The 16-bit source key, or -1.
    int32_t Key16() const { return created_ ? key16_ : -1; }
    // Test seam: the next activation finds the surface lost.
    void MarkLost() { lost_ = true; }

    void DrawSurf(int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                  uint32_t options);
    void BltRect(int32_t x, int32_t y, int32_t w, int32_t h, TSurf* source, int32_t srcX, int32_t srcY,
                 int32_t srcW, int32_t srcH);
    void DrawLayer(int32_t x, int32_t y, const tlayer* layer, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                   uint32_t options, uint32_t keyRGB);
    int32_t FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
    void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb);
    void FillSpan(int32_t x, int32_t y, int32_t count, int32_t rows, uint32_t rgb);
    void TextRect(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, const std::u16string& text,
                  uint32_t textRGB, int32_t highlightRGB, uint32_t backgroundRGB);
    void TextOut(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, const std::u16string& text,
                 uint32_t textRGB, int32_t highlightRGB, uint32_t backgroundRGB);
    void DrawProgressBar(int32_t x, int32_t y, int32_t w, int32_t h, double fraction);
    void PutPixel(int32_t x, int32_t y, uint16_t pixel);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pixel);

private:
    void DropBlock();
    std::vector<uint16_t> store_;
    bool created_ = false;
    bool lost_ = false;
    int32_t key16_ = -1;
};

// Set when the program begins to close: from then on no surface is made or restored.
extern std::atomic<bool> ProgramClosing;
// The screen pair (made by the main window).
extern TSurf* PrimSurf;
extern TSurf* BackSurf;
// Every surface made without an owner; ShutdownDisplay frees them.
extern std::vector<TSurf*> SurfaceList;
// Serialises making and restoring surfaces.
std::recursive_mutex& SurfaceMutex();
// Bytes moved by blits (width x height x 2 each).
extern uint32_t BlittedBytes;
// The toolkit's registration of a surface with its owning control.
using TSurfaceRegisterHook = void (*)(void* owner, TSurf* surface, bool add);
extern TSurfaceRegisterHook SurfaceRegisterHook;
// The index-ramp table DrawLayer translates z planes through (identity when none).
extern const uint16_t* ZIndexRamp;
// The thread that may re-create lost surfaces; the first thread to ask when unset.
void SetSurfaceMainThread();
// Frees every surface of the list (ShutdownDisplay); returns how many were freed.
size_t FreeSurfaceList();
// Surfaces whose pixel block is still made (the count ShutdownDisplay warns about).
int64_t LiveSurfaceBlocks();

// Cuts a blit to the source and then the destination, moving the other side along.
void ClipBltRects(int32_t& x, int32_t& y, int32_t& srcX, int32_t& srcY, int32_t& w, int32_t& h, int32_t srcW,
                  int32_t srcH, int32_t dstW, int32_t dstH);
// Copies (keyed by the source's key) or blends a block between made surfaces; always returns 1.
int32_t BltClipped(TSurf* dest, int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w,
                   int32_t h, uint32_t mode);
void BltBlended(TSurf* dest, int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w,
                int32_t h, int32_t key, uint32_t mode);
// Row copies: translate, 3/4 blend (mode 1), 1/2 blend (mode 2), keyed or plain copy.
void CopyRows16(uint16_t* dest, int32_t destPitch, int32_t x, int32_t y, const uint16_t* source,
                int32_t sourcePitch, int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t key,
                const uint16_t* translate, int32_t mode);
// The character after the first "|" of a caption, else "#".
char16_t GetAccelChar(const std::u16string& caption);

// Images: "|" + p is p, absolute names stand, others are below "interface\".
std::string InterfacePath(const std::string& name);
// Converts the picture into 16-bit rows of the display's layout (alpha rows
// kept for 32-bit images when alpha is given), with software gamma.
void ConvertImageTo16(const TTgaImage& image, uint16_t* pixels, int32_t pitch, uint8_t* alpha);
// Reads and checks an interface image; false (the reason on log channel 13) when it is missing or refused.
bool ReadInterfaceImage(const std::string& name, std::vector<uint8_t>& data, TTgaImage& image);
// A new 16-bit layer holding the image, or nullptr when it cannot be read.
tlayer* LoadImageLayer(const std::string& name);

} // namespace korv
