// Fuzz target: a face picture file of any bytes, decoded and, when it is
// accepted, drawn into a portrait through every letter of the draw order.
// The twenty animation frames redraw the same pictures twenty times: they are
// made for one input in four (chosen by the bytes, so an input always does
// the same), which keeps them reached at a quarter of their cost.
#include <cstddef>
#include <cstdint>

#include "core/datafile.h"
#include "gameui/face_pictures.h"
#include "gameui/portrait_composer.h"
#include "platform/error.h"

namespace {

const char* const kType[5] = {
    "DRAWORDER N POZADI 1 M OCI 1 O OCI 1 C OCI 2 N OCI 1 END_OF_DRAWORDER",
    "DEPENDENCIES END_OF_DEPENDENCIES",
    ("COMPONENTS TYP OCI PATH p STIN 2 BARVY 1 1 0 0 COMP a PICFILE 1 x.fp PICFILE 2 x.fp OREZAT 2 REF 1 -7 150 "
     "END_OF_COMP END_OF_TYP TYP POZADI PATH p COMP b PICFILE 1 x.fp END_OF_COMP END_OF_TYP END_OF_COMPONENTS"),
    "COLORS COLOR_TYPE 1 skin COUNT 1 1 0 COLOR 6080C0 KONT 85 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE END_OF_COLORS",
    ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::TXichtSubKomp sub;
    try {
        korv::DecodeFacePicture(sub, data, size, "fuzz");
    } catch (const korv::Error&) {
        return 0;
    }
    korv::TMemoryDataSource source;
    for (int i = 0; i < 4; ++i) {
        const std::string text = kType[i];
        static const char* const kNames[4] = {"male\\dro", "male\\dep", "male\\cmp", "male\\col"};
        source.Put(kNames[i], korv::TDataBlock(text.begin(), text.end()));
    }
    source.Put("male\\p\\x.fp", korv::TDataBlock(data, data + size));
    korv::SetDataSources({}, {&source});
    try {
        korv::TXichtTyp t("male");
        t.Load();
        korv::TXichtPortret p(&t);
        p.PickRandomComponents();
        p.PickRandomColours();
        korv::LoadAllImages(p);
        korv::GenerujPortret(p);
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
        if ((hash >> 30) == 0) korv::GenerateAnimations(p);
        p.pictures.reset();
    } catch (const korv::Error&) {
    }
    korv::SetDataSources({}, {});
    return 0;
}
