/*
 * Makes a fixed mix of humans to exercise faces, then tallies faces from the object table. Setup
 * derives each human's fields from the loop index, in blocks of 50 per kind of face. Report shares
 * no state with Setup and counts whatever humans the table holds when called.
 */
#include "tools/face_crowd.h"

#include <cstdio>

#include "world/faces/face_gallery.h"
#include "world/faces/face_portrait.h"
#include "world/objects/objects.h"
#include "world/units/creation.h"

namespace korv {

int32_t TFaceCrowd::Setup(const std::function<void(tclovek*)>& made) {
    int32_t count = 0;
    for (int32_t i = 0; i < 250; ++i) {
        thumancreate p;
        p.placed = 0;
        p.side = i % 2 == 0 ? 1 : 7; // the local side and a foreign one
        p.nation = 1 + i % 3;
        p.life = 1000;
        p.sex = static_cast<uint8_t>(1 + i % 2);
        p.class_ = static_cast<uint8_t>(1 + i % 11);
        p.importance = static_cast<uint8_t>(i % 5 == 0 ? 100 : 0);
        p.aggressivity = -99;
        // Integer division picks the block: i = 120 gives 2, which overwrites the side, nation and
        // class set above.
        switch (i / 50) {
        case 1:
            p.gallery = 1;
            p.gallery_name = "sample";
            p.face = 1 + i % 5; // entry 5 does not exist
            break;
        case 2:
            p.side = 0, p.nation = 0, p.class_ = i % 2 == 0 ? 12 : 14;
            break;
        // The first two arguments equal p.sex and p.nation; release() gives up ownership, so
        // nothing in this loop frees the portrait.
        case 3: p.portrait = ChooseRandomFace(1 + i % 2, 1 + i % 3, 1, 0x406080).release(), p.gallery = 2; break;
        case 4: p.face_seed = 1000 + i; break;
        default: break;
        }
        tclovek* h = CreateHuman(p);
        if (h == nullptr) continue;
        ++count;
        if (made) made(h);
    }
    return count;
}

void TFaceCrowd::Report() const {
    int32_t humans = 0, faces = 0, pictures = 0, named = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tclovek* h = AsHuman(ObjectTable[i]);
        if (h == nullptr) continue;
        ++humans;
        faces += h->portrait != nullptr ? 1 : 0;
        // The portrait test comes first because it guards the dereference.
        pictures += h->portrait != nullptr && h->portrait->pictures != nullptr ? 1 : 0;
        named += h->name.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "faces: %d humans, %d with a face, %d with pictures, %d with a name\n", humans, faces,
                 pictures, named);
}

} // namespace korv
