/*
 * Builds portrait records from a random or gallery face and then sets the components that depend
 * on the interface kind, the background in slot 1 and the animal head in slot 14. Both go through
 * SetNamed, which swaps a component by name and can keep the picture references in step. The
 * creating functions pass reload as false, so they load no pictures.
 */
#include "gameui/portrait_creation.h"

#include "gameui/portrait_composer.h"
#include "world/faces/face_gallery.h"
#include "world/rules/rulelinks.h"

namespace korv {

namespace {

// Replaces the component of a slot by name, releasing and loading its
// pictures around the change when asked to.
void SetNamed(TXichtPortret* p, int32_t slot, const std::string& name, bool reload) {
    // The release has to come before the change, because it finds the component through the slot;
    // the load after it then takes the new one.
    if (reload) ReleaseSlotImages(*p, slot);
    p->SetSlotComponentByName(slot, name);
    if (reload) LoadSlotImages(*p, slot);
}

const char* NationCode(int32_t kind) {
    if (kind < 1 || kind > 9) return "";
    static const char* const kCodes[3] = {"us", "ru", "ar"};
    // The codes repeat every three kinds: kind 5 gives (5 - 1) % 3 = 1, which is "ru".
    return kCodes[(kind - 1) % 3];
}

} // namespace

void SetPortraitBackground(TXichtPortret* p, bool alternate_background, int32_t interface_kind, bool reload) {
    if (p == nullptr || interface_kind < 1 || interface_kind > 9) return;
    std::string name = (interface_kind - 1) % 3 == 0 ? "us-pozadi" : "pokus2-3";
    // Kind 4 with the alternate background gives "us-pozadibr", kind 5 gives "pokus2-3br".
    if (alternate_background) name += "br";
    SetNamed(p, 1, name, reload);
}

void SetAnimalFace(TXichtPortret* p, int32_t human_class, int32_t interface_kind, bool reload) {
    if (p == nullptr) return;
    const char* prefix = "";
    switch (human_class) {
    case 13: prefix = "vakm-"; break;
    case 14: prefix = "tygr-"; break;
    case 18: prefix = "phor-"; break;
    case 19:
    case 20: prefix = "ryba-"; break;
    case 21: prefix = "kun-"; break;
    default: break;
    }
    // Class 14 seen through kind 2 gives "tygr-ru". A class without a prefix still reaches
    // SetNamed, with an empty name.
    const std::string name = *prefix != 0 ? std::string(prefix) + NationCode(interface_kind) : std::string();
    SetNamed(p, 14, name, reload);
}

std::unique_ptr<TXichtPortret> CreateRandomPortrait(int32_t face_type, int32_t nation, int32_t human_class,
                                                    int32_t side_colour, bool alternate_background,
                                                    int32_t interface_kind, TFaceRandom& rnd) {
    auto p = ChooseRandomFace(face_type, nation, human_class, side_colour, rnd);
    // No face was found; the null pointer is passed on to the caller, who has to test for it.
    if (!p) return p;
    SetPortraitBackground(p.get(), alternate_background, interface_kind, false);
    const int32_t ct = RuleClassType(human_class);
    // An animal head is asked for when the class has rule type 7 or 8; SetAnimalFace then narrows
    // it down by the class number.
    if (ct == 7 || ct == 8) SetAnimalFace(p.get(), human_class, interface_kind, false);
    return p;
}

std::unique_ptr<TXichtPortret> CreateGalleryPortrait(const std::string& gallery, int32_t n, int32_t nation,
                                                     int32_t human_class, int32_t side_colour,
                                                     bool alternate_background, int32_t interface_kind,
                                                     TFaceRandom& rnd) {
    auto p = ChooseGalleryFace(gallery, n, nation, human_class, side_colour, rnd);
    if (p) SetPortraitBackground(p.get(), alternate_background, interface_kind, false);
    return p;
}

} // namespace korv
