#pragma once
// The top overlay layers: small controls over the map view that paint
// through a software layer and repaint every frame while visible (the map
// under them changes): the message lines at the right, the dialogue
// subtitles at the left, the speaking face and three timing meters. The
// game screen creates them in its game window; the world view fills them.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/layer.h"
#include "graphics/rect.h"
#include "toolkit/control.h"

namespace korv {
class TMeter;
}

namespace korv::gameui {

class TTopLayer : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Init() override;
    // Draws DrawInto into the locked canvas, then invalidates itself.
    void Paint() override;
    virtual void DrawInto(tlayer& /*layer*/) {}
};

class TMeterLayer : public TTopLayer {
public:
    using TTopLayer::TTopLayer;
    TMeter* Meter = nullptr; // not owned
    // A meter layer leaves no placeholder behind when hidden.
    void Init() override { Meter = nullptr; }
    void DrawInto(tlayer& layer) override;
};

class TTextLayer : public TTopLayer {
public:
    using TTopLayer::TTopLayer;
    bool RightAligned = false;
    std::u16string Text;
    TRect Extent{};
    void Init() override;
    void DrawInto(tlayer& layer) override;
    // Nothing when unchanged; an empty text hides the layer.
    void SetText(const std::u16string& text);
};

class TXichtLayer : public TTopLayer {
public:
    using TTopLayer::TTopLayer;
    ~TXichtLayer() override;
    tlayer* Face = nullptr; // 80 x 100, owned
    void Init() override;
    void Cleanup() override;
    void DrawInto(tlayer& layer) override;
};

inline constexpr int32_t kMessageLayers = 15, kSubtitleLayers = 7, kMeterLayers = 3;

struct TTopLayers {
    TXichtLayer* face = nullptr;
    std::array<TMeterLayer*, kMeterLayers> meters{};
    // The fifteen message layers, then the seven subtitle layers.
    std::array<TTextLayer*, kMessageLayers + kSubtitleLayers> texts{};
    int32_t last_base = -1, last_width = -1;
};
extern TTopLayers TopLayers;

// Creates every overlay in the window: the face (visible), the meters, the
// subtitles and the message lines (hidden).
void CreateTopLayers(TDXControl* window);
// Forgets the overlays (their window frees them).
void ForgetTopLayers();
// Places the message layers below a base line (10 pixels under it); a new
// screen width re-aligns the right-aligned ones.
void PlaceMessageLayers(int32_t base);

} // namespace korv::gameui
