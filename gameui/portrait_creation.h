#pragma once
// Portraits of every kind of person: random faces, gallery faces adjusted to
// their human, and the two components that follow the viewer's interface
// (the background and the animal head).
#include <cstdint>
#include <memory>
#include <string>

#include "world/faces/face_portrait.h"

namespace korv {

// A new random portrait without pictures (face type 1 male, 2 female).
std::unique_ptr<TXichtPortret> CreateRandomPortrait(int32_t face_type, int32_t nation, int32_t human_class,
                                                    int32_t side_colour, bool alternate_background,
                                                    int32_t interface_kind,
                                                    TFaceRandom& rnd = SimulationFaceRandom());
// A copy of gallery entry n adjusted to the human; nil when there is none.
std::unique_ptr<TXichtPortret> CreateGalleryPortrait(const std::string& gallery, int32_t n, int32_t nation,
                                                     int32_t human_class, int32_t side_colour,
                                                     bool alternate_background, int32_t interface_kind,
                                                     TFaceRandom& rnd = SimulationFaceRandom());
// The background "us-pozadi" (kinds 1, 4, 7) or "pokus2-3" (the others),
// followed by "br" for the alternate one; unchanged when the type lacks it.
void SetPortraitBackground(TXichtPortret* p, bool alternate_background, int32_t interface_kind, bool reload);
// The animal head of a class (13, 14, 18..21) for the nation of the interface.
void SetAnimalFace(TXichtPortret* p, int32_t human_class, int32_t interface_kind, bool reload);

} // namespace korv
