// Picture-set files from outside: any bytes must either load or be refused,
// and every frame of a loaded set must draw through every operation, clipped
// and across the wrap, without reading or writing out of bounds.
//
// Input: a picture-set file, or "F", a u16 length and that many bytes of a
// frame-share table followed by the file. The lowest bit of the last byte
// chooses the pixel layout.
#include <cstddef>
#include <cstdint>

#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/pixel_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    korv::Display565 = (data[size - 1] & 1) == 0;
    korv::TPicSet set("", true);
    if (size >= 3 && data[0] == 'F') {
        const size_t n = static_cast<size_t>(data[1] | (data[2] << 8));
        if (3 + n > size) return 0;
        set.LoadFrameTableBytes(data + 3, n, "fuzz.fst");
        data += 3 + n;
        size -= 3 + n;
    }
    if (!set.LoadFromBytes(data, size, "fuzz")) return 0;
    static korv::tlayer* layer = korv::create_layer_zbuffer(48, 40, "fuzz");
    static korv::tlayer* floating = korv::create_float_layer(48, 40, "fuzz");
    floating->origin_x = 40;
    floating->origin_y = 33;
    static uint16_t palette[512];
    const int32_t at[][2] = {{10, 10}, {-20, -15}, {40, 30}, {0, 39}};
    int32_t a = 0, b = 0;
    for (int32_t k = 0; k <= set.Count() + 1 && k < 64; ++k) {
        const korv::TPic* p = set.GetPic(static_cast<uint32_t>(k));
        for (const auto& xy : at) {
            p->Draw(layer, xy[0], xy[1], palette);
            p->DrawZ(layer, xy[0], xy[1], palette, 30);
            p->DrawZ(layer, xy[0], xy[1], nullptr, -30);
            korv::SetZDrawMode(true);
            p->DrawZ(layer, xy[0], xy[1], palette, 30);
            korv::SetZDrawMode(false);
            for (int mode = 1; mode <= 3; ++mode) p->DrawZTest(layer, xy[0], xy[1], palette, 20, 3, mode);
            p->HitTestZ(layer, xy[0], xy[1], palette, 20, a, b);
            p->DrawXBlended(layer, xy[0], xy[1], palette);
            p->DrawWarp(layer, xy[0], xy[1]);
            p->DrawZ(floating, xy[0], xy[1], palette, 30);
            p->DrawZFloat(floating, xy[0], xy[1], palette, 30);
        }
        const uint8_t* cur = p->GetExtra();
        for (int i = 0; i < 4; ++i) korv::PicExtraReadXYZ(p, cur, a, a, b);
    }
    korv::Display565 = true;
    return 0;
}
