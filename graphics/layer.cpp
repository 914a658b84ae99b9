// Creation, freeing, clip rectangle and pixel access of layers, and the
// allocation logs of live layers.
#include "graphics/layer.h"

#include <new>

#include "core/log.h"
#include "graphics/pixel_format.h"
#include "platform/large_block.h"

namespace korv {

uint16_t DimTable[65536];
uint16_t GreyTable[65536];

namespace {

struct IdentityTables {
    IdentityTables() {
        for (uint32_t i = 0; i < 65536; ++i) DimTable[i] = GreyTable[i] = static_cast<uint16_t>(i);
    }
} g_identity_tables;

// The allocation logs of live layers: each layer still alive at the end is
// one line "<name>: unknow" on channel 9.
class TLayerLog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void DescribeItem(const void*) override { DebugLog(9, Name() + ": unknow"); }
};

TLayerLog& TLlog() {
    // Never destroyed: objects with static storage may leave it at exit.
    static TLayerLog* log = new TLayerLog("layer");
    return *log;
}
TLayerLog& TL256log() {
    static TLayerLog log("layer256");
    return log;
}

// Layers of this many bytes and more (the view's, with their z planes) are
// large blocks of their own (see platform/large_block.h).
constexpr size_t kLargeLayerBytes = size_t{2} << 20;
// In a large block the planes are staggered: a layer's pixel and depth rows
// and the rows of the next large layer, which the view reads and writes
// together, then fall in different sets of the caches. Whole huge pages keep
// the addresses' low 21 bits physical, and planes a multiple of 64 KiB apart
// would meet in the same second-level sets (and at multiples of 4 KiB in the
// same first-level sets): the pixel planes of successive large layers start
// 0 or 17 KiB into the block, their depth planes 34 KiB after that.
constexpr size_t kPlaneStagger = size_t{17} << 10;
uint32_t g_large_layers = 0;

tlayer* CreateWithBlock(int32_t dx, int32_t dy, bool withZ, const std::string& name) {
    tlayer* l = new_layer_header(dx, dy, name);
    const size_t plane = static_cast<size_t>(l->dy) * static_cast<size_t>(l->pitch);
    const size_t bytes = withZ ? 2 * plane : plane;
    if (bytes + 4 >= kLargeLayerBytes) {
        const size_t first = (g_large_layers++ % 2) * kPlaneStagger;
        const size_t z_gap = withZ ? 2 * kPlaneStagger : 0;
        l->large_bytes = first + bytes + z_gap + 4;
        l->block = static_cast<uint32_t*>(platform::AllocateLargeBlock(l->large_bytes));
        if (l->block == nullptr) throw std::bad_alloc();
        l->pixels = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(l->block) + first);
        if (withZ) l->zoffset = static_cast<int32_t>(plane + z_gap);
        return l;
    }
    // 32-bit words keep every row start aligned; one extra word keeps a zero-size layer valid.
    l->block = new uint32_t[bytes / 4 + 1]();
    l->pixels = reinterpret_cast<uint16_t*>(l->block);
    if (withZ) l->zoffset = static_cast<int32_t>(plane);
    return l;
}

} // namespace

tlayer* new_layer_header(int32_t dx, int32_t dy, const std::string&) {
    auto* l = new tlayer;
    l->dx = dx < 0 ? 0 : dx;
    l->dy = dy < 0 ? 0 : dy;
    l->pitch = LayerPitch(l->dx);
    l->clip = TRect{0, 0, l->dx, l->dy};
    l->is565 = Display565 ? 1 : 0;
    TLlog().Add(l);
    return l;
}

tlayer* create_layer(int32_t dx, int32_t dy, const std::string& name) { return CreateWithBlock(dx, dy, false, name); }

tlayer* create_layer_zbuffer(int32_t dx, int32_t dy, const std::string& name) {
    return CreateWithBlock(dx, dy, true, name);
}

tlayer* create_float_layer(int32_t dx, int32_t dy, const std::string& name) {
    tlayer* l = CreateWithBlock(dx, dy, true, name);
    l->floating = 1;
    return l;
}

tlayer256* create_layer256(int32_t width, int32_t height, const std::string&) {
    auto* l = new tlayer256;
    l->width = width < 0 ? 0 : width;
    l->height = height < 0 ? 0 : height;
    l->pitch = (l->width + 3) / 4 * 4;
    l->pixels = new uint8_t[static_cast<size_t>(l->pitch) * static_cast<size_t>(l->height) + 4]();
    TL256log().Add(l);
    return l;
}

void free_layer(tlayer*& layer) {
    if (!layer) return;
    if (layer->large_bytes != 0) platform::FreeLargeBlock(layer->block, layer->large_bytes);
    else delete[] layer->block;
    TLlog().Remove(layer);
    delete layer;
    layer = nullptr;
}

void free_layer256(tlayer256*& layer) {
    if (!layer) return;
    delete[] layer->pixels;
    if (layer->palette && layer->palette_free) layer->palette_free(layer->palette);
    TL256log().Remove(layer);
    delete layer;
    layer = nullptr;
}

size_t LiveLayerCount() { return TLlog().Items().size(); }
size_t LiveLayer256Count() { return TL256log().Items().size(); }
void DumpLayerLogs() {
    TLlog().Dump();
    TL256log().Dump();
}

void kill_old_cliper(tlayer* layer) {
    if (!layer) throw ELayerException("kill_old_cliper: layer=nil");
    layer->clip = TRect{0, 0, layer->dx, layer->dy};
}

void set_new_cliper_r(tlayer* layer, const TRect& rect) {
    if (!layer) throw ELayerException("set_new_cliper_r: layer=nil");
    layer->clip = rect;
}

bool layer_cliper_is_valid(tlayer* layer) {
    if (!layer) throw ELayerException("layer_cliper_is_valid: layer=nil");
    TRect& c = layer->clip;
    if (c.Bottom > layer->dy) c.Bottom = layer->dy;
    if (c.Right > layer->dx) c.Right = layer->dx;
    if (c.Left < 0) c.Left = 0;
    if (c.Top < 0) c.Top = 0;
    return c.Top < c.Bottom && c.Left < c.Right;
}

bool layer_clip_is_full(const tlayer* layer) {
    return layer && layer->clip == TRect{0, 0, layer->dx, layer->dy};
}

uint16_t layer_get_pixel(const tlayer* layer, int32_t x, int32_t y) {
    if (!layer || x < 0 || y < 0 || x >= layer->dx || y >= layer->dy) return 0;
    return layer->Row(y)[x];
}

void layer_put_pixel(tlayer* layer, int32_t x, int32_t y, uint16_t colour) {
    if (!layer || x < 0 || y < 0 || x >= layer->dx || y >= layer->dy) return;
    layer->Row(y)[x] = colour;
}

uint16_t* layer_row(const tlayer* layer, int32_t y) {
    if (!layer) return nullptr;
    if (layer->floating) throw ELayerException("set ground_fast_scroll:=false!!");
    if (y < 0 || y >= layer->dy) return nullptr;
    return layer->Row(y);
}

uint16_t* layer_zbuffer_row(const tlayer* layer, int32_t y) {
    if (!layer || y < 0 || y >= layer->dy || !layer->HasZ()) return nullptr;
    return layer->ZRow(y);
}

void row_565_to_555(uint16_t* row, int32_t count) {
    for (int32_t i = 0; i < count; ++i) row[i] = static_cast<uint16_t>((row[i] & 0x1F) | ((row[i] & 0xFFC0) >> 1));
}

} // namespace korv
