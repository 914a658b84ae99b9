/*
 * Gives a human its portrait record and derives from it the colours and face code kept in the
 * human's own fields. The human holds the record through a raw pointer, so each replacement frees
 * the old record before taking over the new one. HashFaces later adds those fields and the
 * record's choices to the state hash.
 */
#include "world/objects/face_human.h"

#include "world/faces/face_gallery.h"
#include "world/objects/objects.h"
#include "world/rules/def_sides.h"

namespace korv {

namespace {

// A side outside the table gets a fixed colour instead of an out-of-range read.
int32_t SideColour(int32_t side) { return side >= 0 && side < MaxSides ? tdefsides.sides[side].color : 0x808080; }

} // namespace

void DeletePortraitRecord(TXichtPortret*& p) {
    delete p;
    p = nullptr;
}

// Galleries other than 0 and 1 keep the present portrait. Without a usable record the function
// returns early and the colour and code fields keep their old values.
void ChooseHumanFace(tclovek* h) {
    if (h->gallery == 0) {
        DeletePortraitRecord(h->portrait);
        h->portrait = ChooseRandomFace(h->sex == 2 ? 2 : 1, h->nation, h->class_, SideColour(h->side)).release();
    } else if (h->gallery == 1) {
        DeletePortraitRecord(h->portrait);
        h->portrait =
            ChooseGalleryFace(h->gallery_name, h->face, h->nation, h->class_, SideColour(h->side)).release();
    }
    TXichtPortret* p = h->portrait;
    if (p == nullptr || p->type == nullptr) return;
    p->darken = h->dead_unit != 0;
    p->BuildFaceCode();
    h->colour1 = p->ShadeFirstColour(50);
    h->colour2 = p->ShadeSecondColour(35);
    // The face code without its blank, at most eight characters.
    std::string code = p->face_code;
    // The size test matters for an empty code, where erasing at position 1 would throw. A code "3
    // AB" becomes "3AB" and gives digit 3; a first character that is no digit gives 0.
    if (code.size() >= 2) code.erase(1, 1);
    h->colour_code = code.substr(0, 8);
    h->colour_digit = static_cast<uint8_t>(!code.empty() && code[0] >= '0' && code[0] <= '9' ? code[0] - '0' : 0);
}

void DressPortraitForClass(tclovek* h) {
    TXichtPortret* p = h->portrait;
    if (p == nullptr || p->type == nullptr) return;
    p->pictures.reset();
    p->SetSideColour(SideColour(h->side));
    p->SelectVariant(h->nation);
    p->SetOutfitByName(ClassOutfit(h->class_));
}

// The two humans must be different records, as the copy's portrait is freed before the dead one's
// is cloned. If the dead human has none, the copy keeps its own.
void CopyDeadFaceRecord(const tclovek* dead, tclovek* copy) {
    if (dead->portrait == nullptr) return;
    DeletePortraitRecord(copy->portrait);
    copy->portrait = ClonePortrait(*dead->portrait).release();
    copy->portrait->darken = true;
}

void HashFaces(TStateHasher& h) {
    for (int32_t i = 0; i < ObjectCount && i < kMaxObjects; ++i) {
        if (!HashedObject(ObjectTable[i])) continue;
        const tclovek* o = AsHuman(ObjectTable[i]);
        if (o == nullptr) continue;
        h.Add(o->number), h.Add(o->colour1), h.Add(o->colour2), h.Add(o->colour_digit), h.Add(o->gallery);
        // The length goes in before the characters, so that codes of different lengths stay
        // distinct in the stream.
        h.Add(static_cast<uint32_t>(o->colour_code.size()));
        h.Bytes(o->colour_code.data(), o->colour_code.size());
        const TXichtPortret* p = o->portrait;
        h.Add(static_cast<uint8_t>(p != nullptr && p->type != nullptr));
        if (p == nullptr || p->type == nullptr) continue;
        // The background and the animal head follow the viewer's interface
        // and stay out of the check value.
        for (int32_t s = 1; s <= FaceSlots; ++s) {
            // An empty slot counts as number 0. Slots 1 and 14 leave out only this number; their
            // colour entries are still added.
            if (s != 1 && s != 14) h.Add(p->comps[s] != nullptr ? p->comps[s]->number : 0);
            for (const TFaceColourEntry& e : p->colours[s]) h.Add(e.colour), h.Add(e.contrast);
        }
    }
    // The colour choices kept by the shared face types.
    for (int32_t n = 1; n <= 3; ++n) {
        const TXichtTyp* t = LoadedFaceType(n);
        h.Add(static_cast<uint8_t>(t != nullptr));
        if (t != nullptr)
            for (int32_t k = 1; k <= FaceColourKinds; ++k) h.Add(t->ColourKind(k).selected);
    }
}

} // namespace korv
