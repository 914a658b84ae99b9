#pragma once
// The people of the sample rules as small figures: a body in the side's
// colour with the gear of its class (the trooper's helmet and rifle, the
// engineer's hard hat, vest and hammer, the mechanic's overall, cap and
// wrench, the scientist's white coat and kit, the sharpshooter's hood and
// long rifle, the mortarman's tube, the grenadier's plates and launcher,
// the rider's wrap, the porter's pack), walking, aiming, firing, working,
// crawling and falling; and the heads of every hair kind of the face
// slots, which the view draws on the body at its head anchor.
#include <cstdint>
#include <vector>

#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

struct TPersonKind {
    int32_t class_ = 1, nation = 1, sex = 1;
    int32_t class_type = 1;  // the class's main skill (5 two attacks, 6 animals)
    int32_t attack_anim = 1; // the shot animation kind of its first attack, 0 none
};

// The body set: anim_count frames for each of the six directions, chosen
// by what the view shows in each frame of the class (stand, walk, aim,
// fire, carry, work, crawl), with the anchors of the head, the shot and
// the muzzle; and its shadows.
void PersonFrames(const TPersonKind& kind, int32_t anim_count, std::vector<spriteenc::TFrame>& body,
                  std::vector<spriteenc::TFrame>& shadows);
// The fall set: twelve frames a direction from standing to lying.
void FallFrames(const TPersonKind& kind, std::vector<spriteenc::TFrame>& body, std::vector<spriteenc::TFrame>& shadows);
// A head of hair kind head (the first digit of the face code) and sex:
// frames 1-36 turn through the 36 angles, 37-72 again for a mounted person.
void HeadFrames(int32_t sex, int32_t head, std::vector<spriteenc::TFrame>& frames);
// A carried load (1 crate, 2 barrel, 3 crystal, 4 box): eighteen frames a
// direction, 2 standing and 3-17 the steps of a walk.
void LoadFrames(int32_t load, std::vector<spriteenc::TFrame>& body, std::vector<spriteenc::TFrame>& shadows);

} // namespace korv::tools::pictures
