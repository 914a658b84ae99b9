#pragma once
// Link beams: a line of light between two linked objects of the viewer's
// own team, along which a pulse of dots runs back and forth. Up to 250,
// packed; not saved (the link code shows them again after loading).
#include <cstdint>
#include <vector>

namespace korv {

struct tjednotka;

constexpr int32_t kMaxLinkBeams = 250;
constexpr int32_t kMaxBeamPoints = 100;
constexpr int32_t kPulseStep = 15; // pixels per pulse step

struct TBeamPoint {
    int16_t x = 0, y = 0;
    int16_t length = 0;  // cumulative, whole pixels
    int16_t segment = 0; // of the segment ending here
};

struct TLinkBeam {
    int32_t a = 0, b = 0; // object numbers
    std::vector<TBeamPoint> points;
    int32_t step_pixels = kPulseStep;
    int32_t steps = 0;
    int32_t pulse = 0;
    int32_t direction = 1;

    void AddPoint(int32_t x, int32_t y);
    // The map pixel of pulse step k (clamped to the steps).
    bool StepPoint(int32_t k, int32_t& x, int32_t& y) const;
};

void ShowLinkBeam(const tjednotka* a, const tjednotka* b);
void RemoveLinkBeam(const tjednotka* a, const tjednotka* b);
void TickLinkBeams();
void DrawLinkBeams();
void ClearLinkBeams();
int32_t LinkBeamCount();
const TLinkBeam& GetLinkBeam(int32_t n);

} // namespace korv
