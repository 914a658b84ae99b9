// Face type definitions: the five files, their errors and limits, and the
// reference-counted pictures of components.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gameui/face_pictures.h"
#include "gameui/tests/face_fixture.h"
#include "platform/error.h"
#include "world/faces/face_portrait.h"

namespace korv {
namespace {

// Builds face types from short texts held in memory and checks either the loaded fields or the
// error text. The constants are a set that loads cleanly; a case edits one of them, so whatever
// differs in the result comes from that edit. The later tests turn to pictures: decoding raw
// bytes, counting loads and releases, and loading complete types from data sources. Those sources
// are global state, set and cleared by the fixture or by the test itself.
const char* const kDro = "DRAWORDER N OCI 1 END_OF_DRAWORDER";
const char* const kDep = "DEPENDENCIES END_OF_DEPENDENCIES";
// Component a gives 30 numbers after BODY 3, ten for each of the three snapping points. NOSY comes
// first in the slot's list, so it hangs on point 1. Only OCI and OBOCI are defined here, which
// leaves the other slots empty for the placeholder case.
const char* const kCmp =
    "COMPONENTS TYP OCI PATH oci BODY 3 NOSY PUSY USI BARVY 1 0 0 0 "
    "COMP a CETNOST 5 BODY 3 1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6 7 8 9 10 END_OF_COMP "
    "COMP b ANIMACE END_OF_COMP END_OF_TYP "
    "TYP OBOCI PATH obo COMP c END_OF_COMP COMP d ANIMACE END_OF_COMP END_OF_TYP END_OF_COMPONENTS";
// COUNT 2 2 7 announces two entries, then the values read back as selected = 2 and third = 7. VL
// counts from 1, so VL 2 80 lands in props[1].
const char* const kCol =
    "COLORS COLOR_TYPE 1 skin COUNT 2 2 7 COLOR 102030 KONT 40 CETN 3 VL 2 80 END_OF_COLOR "
    "COLOR 405060 END_OF_COLOR END_OF_COLOR_TYPE END_OF_COLORS";

// Each member starts out valid, so an edit replaces just the text it is about.
struct TTypeFiles {
    std::string dro = kDro, dep = kDep, cmp = kCmp, col = kCol;
    std::string ani; // empty: no animations file
};

// Loads the files into t; the error text, or "" when they load.
std::string LoadType(TXichtTyp& t, const TTypeFiles& files) {
    // All five are opened, even an empty animations text, but that one is then passed as null so
    // the loader takes the path without animations.
    tsoubor f[5];
    const std::string* texts[5] = {&files.dro, &files.dep, &files.cmp, &files.col, &files.ani};
    for (int i = 0; i < 5; ++i) TextFileOpenBytes(f[i], std::vector<uint8_t>(texts[i]->begin(), texts[i]->end()));
    try {
        t.LoadFrom(f[0], f[1], f[2], f[3], files.ani.empty() ? nullptr : &f[4]);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// Used to go just past a limit, such as 201 components where 200 are allowed.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The error is matched as a part of the message, not as the whole. The check may be null and runs
// only after a clean load.
struct TCase {
    const char* what;
    std::function<void(TTypeFiles&)> edit;
    std::string error; // "" loads
    std::function<void(TXichtTyp&)> check;
};

TEST(FaceTypeFiles, EdgeCasesLoadOrFailWithTheirMessage) {
    const std::vector<TCase> cases = {
        {"an unknown slot in the draw order draws from slot 1",
         [](TTypeFiles& f) { f.dro = "DRAWORDER Oxx NIEMAND 3 END_OF_DRAWORDER"; }, "",
         [](TXichtTyp& t) {
             // The size must be asserted first, because the next lines index entry 0. Only the
             // first letter of Oxx is kept, and the unknown slot name falls back to 1 instead of
             // failing the load.
             ASSERT_EQ(t.draw_order.size(), 1u);
             EXPECT_EQ(t.draw_order[0].slot, 1);
             EXPECT_EQ(t.draw_order[0].letter, 'O');
             EXPECT_EQ(t.draw_order[0].picture, 3);
         }},
        {"two snapping points in a slot of three",
         [](TTypeFiles& f) { f.cmp = "COMPONENTS TYP OCI BODY 3 NOSY PUSY USI COMP a BODY 2 END_OF_COMPONENTS"; },
         "Xicht ERROR: Wrong number of snapping points in a", nullptr},
        {"colour kind 12", [](TTypeFiles& f) { f.col = "COLORS COLOR_TYPE 12 x END_OF_COLORS"; },
         "Xicht ERROR: COLORS: Unknown COLOR type12", nullptr},
        {"four colour kinds 0 take the default entry",
         [](TTypeFiles& f) { f.cmp = "COMPONENTS TYP OCI BARVY 0 0 0 0 COMP a END_OF_COMP END_OF_TYP END_OF_COMPONENTS"; },
         "",
         [](TXichtTyp& t) {
             // BARVY 0 0 0 0 names no colour kind, so all four picks for slot 5 must be the type's
             // default entry, grey 0x808080 with contrast 85.
             TXichtPortret p(&t);
             p.PickRandomColours();
             for (const TFaceColourEntry& e : p.colours[5]) {
                 EXPECT_EQ(e.colour, 0x808080);
                 EXPECT_EQ(e.contrast, 85);
             }
         }},
        {"a colour kind 13 in BARVY",
         [](TTypeFiles& f) { f.cmp = "COMPONENTS TYP OCI BARVY 1 13 0 0 END_OF_TYP END_OF_COMPONENTS"; },
         "Xicht ERROR: TYP: Unknown COLOR type 13", nullptr},
        {"variant 4 of an eyebrow is too many",
         [](TTypeFiles& f) { f.ani = "ANIMACE TYP OBOCI COMP c ANIM 4 d END_OF_COMP END_OF_TYP END_OF_ANIMACE"; },
         "TXichtKompKontejner: NactiAnimace: too many anims", nullptr},
        {"variant 4 of an eye is accepted",
         [](TTypeFiles& f) { f.ani = "ANIMACE TYP OCI COMP a ANIM 4 b END_OF_COMP END_OF_TYP END_OF_ANIMACE"; }, "",
         [](TXichtTyp& t) {
             // The highest variant number depends on the slot: 4 is accepted here but refused for
             // the eyebrow above. Only variant 4 was replaced, so variant 2 still gives the
             // component itself.
             TXichtKomp* a = t.Container(5).Comp(1);
             EXPECT_EQ(a->AnimVariant(4)->name, "b");
             EXPECT_EQ(a->AnimVariant(2), a);
         }},
        {"variant 0 cannot be replaced",
         [](TTypeFiles& f) { f.ani = "ANIMACE TYP OCI COMP a ANIM 0 b END_OF_COMP END_OF_TYP END_OF_ANIMACE"; },
         "TXichtKompKontejner: NactiAnimace: too many anims", nullptr},
        {"an animation of an unknown component",
         [](TTypeFiles& f) { f.ani = "ANIMACE TYP OCI COMP a ANIM 1 zz END_OF_COMP END_OF_TYP END_OF_ANIMACE"; },
         "TXichtKompKontejner: NactiAnimace: no kompbyname zz", nullptr},
        {"without an animations file every variant is the component itself", [](TTypeFiles&) {}, "",
         [](TXichtTyp& t) {
             TXichtKomp* a = t.Container(5).Comp(1);
             for (int n = 0; n <= 4; ++n) EXPECT_EQ(a->AnimVariant(n), a);
             EXPECT_EQ(t.ColourKind(1).selected, 2);
             EXPECT_EQ(t.ColourKind(1).third, 7);
             EXPECT_EQ(t.ColourKind(1).entries[0].props[1], 80);
             EXPECT_EQ(t.Container(6).slot_point[5], 1); // the nose hangs on point 1 of the eyes
         }},
        {"an empty slot gets the placeholder", [](TTypeFiles&) {}, "",
         [](TXichtTyp& t) {
             // No TYP block names slot 7, yet it must hold one component so that Comp(1) is valid.
             // Its path and depth therefore cannot come from the components text.
             const TXichtKompKontejner& c = t.Container(7);
             ASSERT_EQ(c.Count(), 1);
             EXPECT_EQ(c.Comp(1)->name, "NONE! check color depth");
             EXPECT_EQ(c.Comp(1)->frequency, 100);
             EXPECT_EQ(c.bits, 16);
             EXPECT_EQ(c.path, "pus");
         }},
        {"a wrong header", [](TTypeFiles& f) { f.dep = "DEPS"; }, "TXichtTyp.NactiZavislosti: not deps male\\dep",
         nullptr},
        {"an unknown dependency", [](TTypeFiles& f) { f.dep = "DEPENDENCIES OCI NOHA END_OF_DEPENDENCIES"; },
         "Xicht ERROR: Unknown DEPENDENCY OCI:NOHA", nullptr},
        {"a truncated components file", [](TTypeFiles& f) { f.cmp = "COMPONENTS TYP OCI COMP a CETNOST"; },
         "'", nullptr}, // the token quoted is the end mark
        {"201 components in a slot",
         [](TTypeFiles& f) {
             // Every component is properly closed, so the count is the only thing that can fail.
             f.cmp = "COMPONENTS TYP OCI " + Repeat("COMP a END_OF_COMP ", 201) + "END_OF_TYP END_OF_COMPONENTS";
         },
         "Xicht ERROR: Too many components in OCI (at most 200)", nullptr},
        {"eleven snapping points", [](TTypeFiles& f) { f.cmp = "COMPONENTS TYP OCI BODY 11"; },
         "Xicht ERROR: Too many snapping points in OCI: 11 (at most 10)", nullptr},
        {"201 draw-order entries",
         [](TTypeFiles& f) { f.dro = "DRAWORDER " + Repeat("N OCI 1 ", 201) + "END_OF_DRAWORDER"; },
         "Xicht ERROR: Too many draw-order entries", nullptr},
        {"51 dependent slots",
         [](TTypeFiles& f) { f.dep = "DEPENDENCIES " + Repeat("OCI NOSY ", 51) + "END_OF_DEPENDENCIES"; },
         "Xicht ERROR: Too many dependent slots of OCI (at most 50)", nullptr},
        {"201 colour entries",
         [](TTypeFiles& f) {
             // The limit covers the whole colour type, not one COUNT: 150 + 51 = 201. The text
             // stops right after the second COUNT, so the error has to come before any of its
             // entries is read.
             f.col = "COLORS COLOR_TYPE 1 x COUNT 150 1 0 " + Repeat("COLOR 1 END_OF_COLOR ", 150) + "COUNT 51 1 0";
         },
         "Xicht ERROR: Too many colour entries in COLOR_TYPE 1 (at most 200)", nullptr},
        {"a colour entry without COLOR", [](TTypeFiles& f) { f.col = "COLORS COLOR_TYPE 1 x COUNT 1 1 0 KONT"; },
         "COLOR expected instead of KONT", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTypeFiles files;
        c.edit(files);
        // A fresh type for each case keeps one load from leaking into the next. The name matters
        // too, as it shows up in messages such as male\dep.
        TXichtTyp t("male");
        const std::string error = LoadType(t, files);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            // Checks index into loaded containers, so they are skipped when the load failed.
            if (error.empty() && c.check) c.check(t);
        } else {
            // A load that wrongly succeeds returns "", in which no expected text is found, so it
            // fails here too.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(FaceTypeFiles, SlotKeywordsAndNames) {
    // Keywords are case sensitive, and an unknown one gives -1. The names and default colour
    // further down are set by the constructor alone, before any load.
    EXPECT_EQ(FaceSlotByKeyword("POZADI"), 1);
    EXPECT_EQ(FaceSlotByKeyword("POPREDI"), 14);
    EXPECT_EQ(FaceSlotByKeyword("pozadi"), -1);
    TXichtTyp t("female");
    EXPECT_EQ(t.base_name, "female\\");
    EXPECT_EQ(t.Container(12).name, "Clothing");
    EXPECT_EQ(t.default_colour.colour, 0x808080);
    EXPECT_EQ(FaceSlotAnimVariants(9), 2);
}

// Writes a five-byte header: depth, then width and height with the low byte first, so 400 becomes
// 144, 1. The pixel size is passed separately so that it can disagree with the header.
std::vector<uint8_t> PictureBytes(int bits, int w, int h, size_t pixel_bytes) {
    std::vector<uint8_t> b{static_cast<uint8_t>(bits), static_cast<uint8_t>(w & 255), static_cast<uint8_t>(w >> 8),
                           static_cast<uint8_t>(h & 255), static_cast<uint8_t>(h >> 8)};
    b.resize(5 + pixel_bytes, 7);
    return b;
}

TEST(FacePictures, AreCheckedAgainstTheirFile) {
    // At 16 bits, 3 x 2 pixels need 12 bytes, so 11 is one short. The 24-bit picture has all its 3
    // bytes, which leaves the depth as the only reason to refuse it. A 0 x 0 picture is accepted
    // and has no pixels.
    struct {
        int bits, w, h;
        size_t bytes;
        const char* error;
    } const cases[] = {
        {8, 400, 320, 128000, nullptr},
        {8, 400, 400, 160000, "Picture 4x bigger than size of the window: p"},
        {16, 3, 2, 12, nullptr},
        {16, 3, 2, 11, "Face picture p is shorter than its size"},
        {24, 1, 1, 3, "Face picture p: depth 24 (8 or 16 expected)"},
        {8, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        TXichtSubKomp sub;
        const auto bytes = PictureBytes(c.bits, c.w, c.h, c.bytes);
        std::string error;
        try {
            DecodeFacePicture(sub, bytes.data(), bytes.size(), "p");
        } catch (const Error& e) {
            error = e.what();
        }
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(sub.width, c.w);
            EXPECT_EQ(sub.pixels.size(), c.bytes);
        } else {
            EXPECT_EQ(error, c.error);
            // A refused picture must leave no pixels behind in the component.
            EXPECT_TRUE(sub.pixels.empty());
        }
    }
    TXichtSubKomp sub;
    // Three of the five header bytes: the width is there but the height is not.
    const uint8_t header_cut[3] = {8, 1, 0};
    EXPECT_THROW(DecodeFacePicture(sub, header_cut, sizeof header_cut, "p"), Error);
}

class FacePictureCounts : public test::FaceData {};

// The count goes 1, 2, 1, 0 and then stays at 0. Pixels are dropped only when it reaches 0, so one
// user's release does not take them from another.
TEST_F(FacePictureCounts, LoadTwiceReleaseOnceKeepsThePixels) {
    TXichtTyp* t = GetFaceType("male");
    ASSERT_NE(t, nullptr);
    TXichtKomp* nose = t->Container(6).Comp(1);
    ASSERT_TRUE(nose->pictures[0]);
    // Getting the type creates the picture records but reads no pixels; these wait for the first
    // load.
    EXPECT_TRUE(nose->pictures[0]->pixels.empty());
    LoadComponentImages(*nose);
    LoadComponentImages(*nose);
    ReleaseComponentImages(*nose);
    EXPECT_FALSE(nose->pictures[0]->pixels.empty());
    ReleaseComponentImages(*nose);
    EXPECT_TRUE(nose->pictures[0]->pixels.empty());
    ReleaseComponentImages(*nose); // nothing below zero
    EXPECT_EQ(nose->picture_refs, 0);
}

TEST_F(FacePictureCounts, TheSampleTypesLoadWithEverySlotFilled) {
    for (const char* name : {"male", "female", "ape"}) {
        TXichtTyp* t = GetFaceType(name);
        ASSERT_NE(t, nullptr) << name;
        // Asking again returns the same shared object, which the fixture frees after the test.
        EXPECT_EQ(GetFaceType(name), t);
        for (int32_t s = 1; s <= FaceSlots; ++s) {
            EXPECT_GT(t->Container(s).Count(), 0);
            // The placeholder also counts as a component, so the count alone would not reveal an
            // empty slot.
            EXPECT_NE(t->Container(s).Comp(1)->name, "NONE! check color depth") << name << " slot " << s;
        }
        LoadAllTypeImages(*t);
    }
    // An unknown type gives null and leaves its message in FaceLastError instead of throwing.
    EXPECT_EQ(GetFaceType("robot"), nullptr);
    EXPECT_EQ(FaceLastError, "XichtPortret: Unavailable facetype robot");
}

TEST(FaceArchive, TheStagedSampleFacesLoad) {
    // The folder packed into Data3.KVP by the sample data build.
    TFolderDataSource folder(std::string(KORV_BINARY_DIR) + "/data/stage/faces");
    SetDataSources({}, {&folder});
    for (const char* name : {"male", "female", "ape"}) {
        // A local type, not the shared one, so there is nothing to free afterwards.
        TXichtTyp t(name);
        t.Load();
        LoadAllTypeImages(t);
        // Without the animations file, variant 4 would be the component itself, so this name shows
        // that the file was read.
        EXPECT_EQ(t.Container(5).Comp(1)->AnimVariant(4)->name, "eyes1-4") << name;
        EXPECT_GT(t.Container(1).Comp(1)->pictures[0]->width, 0);
    }
    // The folder source is local to this test, so the global list must let go of it before it is
    // destroyed.
    SetDataSources({}, {});
}

} // namespace
} // namespace korv
