#pragma once
// The game screen's answers to the map view: the text overlays that carry
// the script's display lines and the dialogue's speaker line and subtitle,
// the speaking unit's face overlay, the three timing meters on their
// overlays, and whether a modal window holds the game.
#include <cstdint>

namespace korv {
struct tjednotka;
struct tlayer;
} // namespace korv

namespace korv::gameui {

void InstallScreenViewHooks();
void RemoveScreenViewHooks();

// Paints the speaking unit's face into the face overlay's 80 x 100 layer;
// false when the unit has no face to show (then the face overlay stays
// hidden). A human shows its composed portrait unless another painter is set.
using TSpeakerFacePainter = bool (*)(const tjednotka* speaker, tlayer& face);
extern TSpeakerFacePainter PaintSpeakerFace;

} // namespace korv::gameui
