/*
 * Reads portrait galleries from text files, keeps them findable by name and produces faces from
 * them or from weighted random picks. GetGallery reads a file on the first request for a name and
 * afterwards returns the listed gallery. Both face functions work on a fresh portrait, apply the
 * side colour, nation and class outfit to it, and build the face code last so that it reflects
 * those changes.
 */
#include "world/faces/face_gallery.h"

#include "platform/error.h"
#include "world/rules/rulelinks.h"

namespace korv {

namespace {

// Holds the galleries made by GetGallery and the registered ones alike; g_owned holds just the
// former, so a registered gallery is never freed here.
std::vector<TXichtGallery*> g_list;
std::vector<std::unique_ptr<TXichtGallery>> g_owned;

// Indexed directly by human class, with entry 0 as padding: class 4 gives "doc" and class 11 gives
// "nob".
const char* const kOutfits[22] = {"",    "sol", "del", "mec", "doc", "sni", "sni", "sol", "mor", "baz", "baz",
                                  "nob", "zad", "",    "",    "sol", "del", "bom", "",    "",    "",    ""};

} // namespace

const char* ClassOutfit(int32_t human_class) {
    return human_class >= 1 && human_class <= 21 ? kOutfits[human_class] : "";
}

TXichtGallery::TXichtGallery(std::string file, std::string name)
    : file_name(std::move(file)), gallery_name(std::move(name)) {}

void TXichtGallery::Load() {
    tsoubor f;
    TextFileOpen(f, file_name);
    LoadFrom(f);
    TextFileClose(f);
}

// Reads GALLERY blocks up to END and appends their portraits to one list, so numbering runs on
// from block to block. A wrong token or a full gallery throws, while a portrait without a type
// stops the reading and leaves loaded false.
void TXichtGallery::LoadFrom(tsoubor& f) {
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END") break;
        if (t != "GALLERY") throw Error("Xicht ERROR: END expected instead of " + t);
        for (;;) {
            const std::string k = ReadToken(f);
            if (k == "END_OF_GALLERY") break;
            if (k != "PORTRET") throw Error("Xicht ERROR: END_OF_GALLERY expected instead of " + k);
            if (Count() >= MaxGalleryPortraits)
                throw Error("Xicht ERROR: too many portraits in gallery " + gallery_name + " (at most 200)");
            portraits_.push_back(std::make_unique<TXichtPortret>());
            TXichtPortret& p = *portraits_.back();
            p.Load(f, false);
            // The unusable portrait stays in the list, where GetPortraitCopy answers null for it.
            // This break leaves only the inner loop; the test of failed below it leaves the outer
            // one.
            if (p.type == nullptr) {
                failed = true;
                error = FaceLastError;
                break;
            }
        }
        if (failed) break;
    }
    loaded = !failed;
}

void TXichtGallery::AddPortrait(std::unique_ptr<TXichtPortret> p) {
    if (Count() >= MaxGalleryPortraits) throw Error("Xicht ERROR: gallery " + gallery_name + " is full (200 portraits)");
    portraits_.push_back(std::move(p));
}

// An empty slot takes up a number, so portraits added after it are numbered one higher.
void TXichtGallery::AddEmptySlot() { AddPortrait(nullptr); }

std::unique_ptr<TXichtPortret> TXichtGallery::GetPortraitCopy(int32_t n) const {
    if (n < 1 || n > Count()) return nullptr;
    const TXichtPortret* p = portraits_[static_cast<size_t>(n - 1)].get();
    if (p == nullptr || p->type == nullptr) return nullptr;
    return ClonePortrait(*p);
}

TXichtGallery* FindGallery(const std::string& name) {
    for (TXichtGallery* g : g_list)
        if (g->gallery_name == name) return g;
    return nullptr;
}

TXichtGallery* GetGallery(const std::string& name) {
    if (TXichtGallery* g = FindGallery(name)) return g;
    // The name comes from missions and saves: it names a file of the gallery
    // folder only, otherwise the gallery reads as a missing file.
    const bool plain = name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
    auto g = std::make_unique<TXichtGallery>(plain ? "Gallery\\" + name + ".xgl" : std::string(), name);
    TXichtGallery* raw = g.get();
    g_owned.push_back(std::move(g));
    g_list.push_back(raw);
    // Listed before reading: a damaged file is read (and fails) only once.
    raw->Load();
    return raw;
}

// The first gallery under a name wins, so the result may differ from the one passed in. The caller
// keeps ownership and must keep the gallery alive while it is listed.
TXichtGallery* RegisterGallery(const std::string& name, TXichtGallery* gallery) {
    if (TXichtGallery* g = FindGallery(name)) return g;
    if (gallery == nullptr) return nullptr;
    gallery->gallery_name = name;
    g_list.push_back(gallery);
    return gallery;
}

// Pointers that GetGallery handed out for its own galleries are invalid after this; registered
// galleries are merely forgotten.
void FreeGalleries() {
    g_list.clear();
    g_owned.clear();
}

std::unique_ptr<TXichtPortret> ChooseRandomFace(int32_t face_type, int32_t nation, int32_t human_class,
                                                int32_t side_colour, TFaceRandom& rnd) {
    const int32_t ct = RuleClassType(human_class);
    // Class types 6 to 8 use face type 3 whatever face_type asks for.
    TXichtTyp* type = GetFaceTypeByNumber(ct >= 6 && ct <= 8 ? 3 : face_type);
    if (type == nullptr) return nullptr;
    auto p = std::make_unique<TXichtPortret>(type);
    p->SelectVariant(nation);
    // Components, outfit and colours share rnd in this order, so moving a step can change the face
    // that a given random sequence yields.
    p->PickWeightedComponents(rnd);
    p->SetSideColour(side_colour);
    p->SetOutfitByName(ClassOutfit(human_class), rnd);
    p->PickWeightedColours(rnd);
    // Class 11 gets its fixed component and hair colours after the weighted picks, which could
    // otherwise replace them.
    if (human_class == 11) {
        p->SetSlotComponentByName(10, "noble1");
        p->SetHairColour(0, 85, 1);
        p->SetHairColour(side_colour, 85, 4);
    }
    p->BuildFaceCode();
    return p;
}

std::unique_ptr<TXichtPortret> ChooseGalleryFace(const std::string& gallery, int32_t n, int32_t nation,
                                                 int32_t human_class, int32_t side_colour, TFaceRandom& rnd) {
    TXichtGallery* g = GetGallery(gallery);
    if (g == nullptr || g->Count() < n) return nullptr;
    // The changes below go to a copy, so the gallery's portrait can be used again for another
    // nation or side. A number below 1 or an empty slot gives null here.
    std::unique_ptr<TXichtPortret> p = g->GetPortraitCopy(n);
    if (!p) return nullptr;
    p->SetSideColour(side_colour);
    p->SelectVariant(nation);
    p->SetOutfitByName(ClassOutfit(human_class), rnd);
    p->BuildFaceCode();
    return p;
}

} // namespace korv
