// Portraits: the choices, the composition of the pictures and the keyword
// text form.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gameui/face_pictures.h"
#include "gameui/portrait_composer.h"
#include "gameui/portrait_creation.h"
#include "gameui/tests/face_fixture.h"
#include "graphics/colour.h"
#include "graphics/pixel_format.h"
#include "graphics/shrink.h"
#include "platform/error.h"
#include "world/rules/def_people.h"

namespace korv {
namespace {

using test::TFixedRandom;

// Follows portraits from the choice of components to finished pixels and the saved text. Small
// types are built from inline text, or the fixture's sample types are used; a portrait then gets
// components and colours, its pictures are loaded, and the composer turns them into a work
// picture, a still and animation frames. Results are compared as component names, single pixels,
// whole pictures or hashes. Component slots count from 1 to FaceSlots, and Names joins them in
// that order with "-" for an empty slot. Tests that need repeatable choices first seed random
// streams 13 and 14.
std::string Names(const TXichtPortret& p) {
    std::string out;
    for (int32_t s = 1; s <= FaceSlots; ++s) out += (p.comps[s] ? p.comps[s]->name : "-") + (s < FaceSlots ? " " : "");
    return out;
}

// A type of its own from text files given in the test.
std::unique_ptr<TXichtTyp> SmallType(const std::string& cmp, const std::string& dro,
                                      const std::string& col = "COLORS END_OF_COLORS") {
    auto t = std::make_unique<TXichtTyp>("small");
    tsoubor f[4];
    // LoadFrom takes draw order, dependencies, components and colours in this order, which is not
    // the order of this function's parameters. Swapping entries here would feed one kind of text
    // to the reader of another.
    const std::string texts[4] = {dro, "DEPENDENCIES END_OF_DEPENDENCIES", cmp, col};
    for (int i = 0; i < 4; ++i) TextFileOpenBytes(f[i], std::vector<uint8_t>(texts[i].begin(), texts[i].end()));
    t->LoadFrom(f[0], f[1], f[2], f[3], nullptr);
    return t;
}

TEST(PortraitChoice, SelectVariantSetsTheWishes) {
    struct {
        int32_t n;
        std::array<int32_t, 5> wishes;
    } const cases[] = {{2, {0, 100, 0, 50, 50}}, {1, {100, 0, 0, 50, 50}}, {3, {0, 0, 100, 50, 50}},
                       {0, {50, 50, 50, 50, 50}}, {4, {50, 50, 50, 50, 50}}};
    for (const auto& c : cases) {
        TXichtPortret p;
        // A leftover value in the last wish shows that SelectVariant writes all five entries:
        // every case, including the out-of-range variants 0 and 4, must bring it back to 50.
        p.wishes[4] = 7;
        p.SelectVariant(c.n);
        EXPECT_EQ(std::vector<int32_t>(p.wishes, p.wishes + 5), std::vector<int32_t>(c.wishes.begin(), c.wishes.end()))
            << c.n;
    }
}

TEST(PortraitChoice, PropertyWeightsAndAnimationVariants) {
    // NOSY fills slot 6, OCI slot 5 and USI slot 8. Each has an ANIMACE component that must never
    // be chosen, placed first or last so that both ends of the walk are covered; the one in NOSY
    // has frequency 1000 against 100 for a and b, so counting it would change the draw at once.
    auto t = SmallType("COMPONENTS TYP NOSY COMP anim ANIMACE CETNOST 1000 END_OF_COMP "
                       "COMP a CETNOST 100 VL 1 0 END_OF_COMP COMP b CETNOST 100 VL 1 100 END_OF_COMP END_OF_TYP "
                       "TYP OCI COMP x CETNOST 1 END_OF_COMP COMP y CETNOST 1 END_OF_COMP COMP z CETNOST 1 END_OF_COMP "
                       "COMP w ANIMACE CETNOST 1 END_OF_COMP END_OF_TYP "
                       "TYP USI COMP only-anim ANIMACE CETNOST 5 END_OF_COMP COMP plain END_OF_COMP END_OF_TYP "
                       "END_OF_COMPONENTS",
                       "DRAWORDER END_OF_DRAWORDER");
    const TXichtKompKontejner& noses = t->Container(6);
    int32_t wishes[5] = {0, 0, 0, 50, 50};
    TFixedRandom first(0.0);
    // An American weight of 0 does not count while nothing American is wished.
    EXPECT_EQ(ChooseWeighted(noses, wishes, first)->name, "a");
    wishes[0] = 100;
    EXPECT_EQ(ChooseWeighted(noses, wishes, first)->name, "b"); // 0 raised to 1
    // A draw just below 1 lands at the far end of the frequencies, so it reaches the last eligible
    // component, while 0.0 above reaches the first.
    TFixedRandom last(0.9999999);
    EXPECT_EQ(ChoosePlain(noses, last)->name, "b");
    // Three equal shares of 333333 leave r at 1 after the walk: the last
    // eligible component is taken, never the animation variant after it.
    EXPECT_EQ(ChooseWeighted(t->Container(5), wishes, last)->name, "z");
    // A slot whose frequencies sum to 0 draws among its eligible components.
    EXPECT_EQ(ChoosePlain(t->Container(8), last)->name, "plain");
    EXPECT_EQ(ChooseWeighted(t->Container(8), wishes, last)->name, "plain");
    // The expected list takes its length from the recorded one, so this fixes which stream is
    // drawn from but not how many draws a choice makes.
    EXPECT_EQ(first.streams, std::vector<TRandomStream>(first.streams.size(), 13));
}

// Fixture that overrides entries of the global class table, so the portrait rules see known class
// types, and puts the old values back afterwards. The changes are made after the base setup and
// undone before the base teardown.
class Portraits : public test::FaceData {
protected:
    void SetUp() override {
        FaceData::SetUp();
        // Class types of the portrait rules: 6 apes, 7 and 8 animals.
        for (auto [cls, type] : {std::pair{12, 6}, {13, 7}, {19, 7}, {21, 8}, {11, 1}, {1, 1}, {4, 4}}) {
            // The old type is saved before it is overwritten. Each class may stand in the list
            // only once: a second entry would save the already changed type, and TearDown, which
            // restores from front to back, would leave that one in the table.
            saved_.push_back({cls, tdefhuman.classes[cls].class_type});
            tdefhuman.classes[cls].class_type = type;
        }
    }
    void TearDown() override {
        for (auto [cls, type] : saved_) tdefhuman.classes[cls].class_type = type;
        FaceData::TearDown();
    }
    std::vector<std::pair<int32_t, int32_t>> saved_;
    // Shorthand with a fixed side colour, 0x2050E0, which tests can look for in the finished
    // portrait, as the noble's fourth hair colour does.
    std::unique_ptr<TXichtPortret> Random(int32_t type, int32_t nation, int32_t cls, int32_t kind = 1) {
        return CreateRandomPortrait(type, nation, cls, 0x2050E0, false, kind);
    }
    // FNV-1a with the 64-bit constants, but mixing in a whole 16-bit pixel per step instead of a
    // byte, so the values differ from a bytewise FNV-1a of the same memory. Only the dx visible
    // pixels of each row count, and the layer's size is not part of the hash.
    static uint64_t PixelHash(const tlayer* l) {
        uint64_t h = 14695981039346656037ull;
        for (int32_t y = 0; y < l->dy; ++y)
            for (int32_t x = 0; x < l->dx; ++x) {
                h ^= l->Row(y)[x];
                h *= 1099511628211ull;
            }
        return h;
    }
};

TEST_F(Portraits, ChoicesUnderAFixedSeedAreRepeatedExactly) {
    SetStreamSeed(13, 777);
    SetStreamSeed(14, 888);
    auto a = Random(1, 1, 1);
    // The seeds after the first portrait mark how far each stream has moved. Finding the same
    // values after the second one shows that it used the streams identically, which equal names
    // alone would not prove.
    const int32_t s13 = StreamSeed(13), s14 = StreamSeed(14);
    SetStreamSeed(13, 777);
    SetStreamSeed(14, 888);
    auto b = Random(1, 1, 1);
    EXPECT_EQ(Names(*a), Names(*b));
    EXPECT_EQ(StreamSeed(13), s13);
    EXPECT_EQ(StreamSeed(14), s14);
    EXPECT_NE(s14, 888); // the outfit drew from stream 14
    EXPECT_EQ(a->comps[12]->name.substr(0, 3), "sol");
    EXPECT_EQ(a->comps[1]->name, "us-pozadi");
    EXPECT_EQ(Names(*a), "us-pozadi neck1 face1 cheeks1 eyes1 nose1 mouth1 ears1 brows1 short1 nobeard sol-vest "
                         "noglasses nothing");
}

TEST_F(Portraits, ClassesBackgroundsAndAnimalHeads) {
    auto noble = Random(1, 2, 11);
    EXPECT_EQ(noble->comps[10]->name, "noble1");
    EXPECT_EQ(noble->colours[10][0].colour, 0);
    EXPECT_EQ(noble->colours[10][3].colour, 0x2050E0);
    EXPECT_EQ(noble->face_code.substr(0, 3), "4 n");
    auto p = Random(1, 1, 12, 7);
    EXPECT_EQ(p->comps[1]->name, "us-pozadi");
    SetPortraitBackground(p.get(), true, 7, false);
    EXPECT_EQ(p->comps[1]->name, "us-pozadibr");
    SetPortraitBackground(p.get(), false, 5, false);
    EXPECT_EQ(p->comps[1]->name, "pokus2-3");
    // Number 0 must leave the background as it was, so the expected name is the one set by the
    // call before; these calls depend on their order.
    SetPortraitBackground(p.get(), false, 0, false); // no name is formed
    EXPECT_EQ(p->comps[1]->name, "pokus2-3");
    auto ape = CreateRandomPortrait(1, 1, 12, 0, false, 1);
    EXPECT_EQ(ape->type->type_name, "ape"); // class type 6, though the face type asked for is male
    // Slot 14 holds the animal head. It starts as "nothing" and each SetAnimalFace call below
    // works on the result of the previous one, which is why the last call, for a class without a
    // head, still finds "kun-ar".
    EXPECT_EQ(ape->comps[14]->name, "nothing");
    SetAnimalFace(ape.get(), 19, 5, false);
    EXPECT_EQ(ape->comps[14]->name, "ryba-ru");
    SetAnimalFace(ape.get(), 21, 9, true);
    EXPECT_EQ(ape->comps[14]->name, "kun-ar");
    SetAnimalFace(ape.get(), 12, 9, false); // no head for this class: unchanged
    EXPECT_EQ(ape->comps[14]->name, "kun-ar");
}

TEST_F(Portraits, ShadeColoursAndTheShadeTable) {
    auto p = Random(1, 3, 1);
    // Slot 3 is the face and its first colour the skin. Shade 32 is the neutral one that returns
    // the colour itself; shade 0 is black whatever the colour.
    const int32_t skin = p->colours[3][0].colour;
    const TRGB a = IntToRGB(static_cast<TColor>(p->ShadeFirstColour(32))), b = IntToRGB(static_cast<TColor>(skin));
    EXPECT_EQ(a, b);
    EXPECT_EQ(p->ShadeFirstColour(0), 0);
    EXPECT_EQ(ShadeColour(0xFFFFFF, 85, 64), 0xFFFFFF); // white has nothing left to lighten
    // Shade 63 of grey 0x808080 (luminance 128) with contrast 85: 85 of the 127 steps to white.
    EXPECT_EQ(ShadeColour(0x808080, 85, 63), 0xD5D5D5);
    uint16_t table[256];
    BuildShadeTable(*p, 3, table);
    // The table holds display pixels, not colours, so the expected value goes through the same
    // 16-bit conversion.
    EXPECT_EQ(table[32], RGBToPixel16B(b.r, b.g, b.b));
    EXPECT_EQ(table[0], 0);
}

TEST_F(Portraits, MaskEntriesDecideWhereLaterPicturesDraw) {
    // An 8-bit 4 x 4 eye of pure colour 1, a 2 x 2 ear mask.
    auto pic = [](int w, int h, uint8_t code) {
        // Header of five bytes: the depth 8, then width and height, each as a low byte and a zero
        // high byte. Sides must therefore stay below 256. The braces make a string of exactly
        // these characters, zeros included.
        std::string s{8, static_cast<char>(w), 0, static_cast<char>(h), 0};
        s.append(static_cast<size_t>(w * h), static_cast<char>(code));
        return s;
    };
    // Code 32 is the neutral shade, so the eye comes out in the plain red of the colour text. The
    // ear is only used as a mask, where its nonzero code marks the covered pixels.
    PutFace("small\\p\\eye.fp", pic(4, 4, 32));
    PutFace("small\\p\\ear.fp", pic(2, 2, 9));
    const std::string cmp = "COMPONENTS TYP OCI PATH p BARVY 1 0 0 0 COMP e PICFILE 1 eye.fp END_OF_COMP END_OF_TYP "
                            "TYP USI PATH p %INV% COMP m PICFILE 1 ear.fp END_OF_COMP END_OF_TYP END_OF_COMPONENTS";
    const std::string col =
        "COLORS COLOR_TYPE 1 red COUNT 1 1 0 COLOR 0000FF CETN 1 END_OF_COLOR END_OF_COLOR_TYPE END_OF_COLORS";
    // The colour text's 0000FF keeps red in the low byte, so it means red here and not blue.
    const uint16_t red = RGBToPixel16B(255, 0, 0);
    struct {
        const char* what;
        const char* inv;
        const char* dro;
        // Two probes tell the cases apart: (0,0) lies under both the 2 x 2 ear and the 4 x 4 eye,
        // (3,3) under the eye alone. In the first case the ear mask lets the eye through at (0,0),
        // giving red, and blocks it at (3,3), giving 0.
        uint16_t at00, at33;
    } const cases[] = {
        {"a picture mask limits O to the picture", "", "DRAWORDER M USI 1 O OCI 1 END_OF_DRAWORDER", red, 0},
        {"an inverted mask draws outside it", "INVMSK", "DRAWORDER M USI 1 O OCI 1 END_OF_DRAWORDER", 0, red},
        {"a missing mask picture opens everything", "", "DRAWORDER M NOSY 1 O OCI 1 END_OF_DRAWORDER", red, red},
        {"and nothing when the mask is inverted", "INVMSK", "DRAWORDER M USI 1 M NOSY 1 O OCI 1 END_OF_DRAWORDER", 0,
         0},
        {"N ignores the mask", "", "DRAWORDER M USI 1 N OCI 1 END_OF_DRAWORDER", red, red},
        {"C without the clipped flag is N", "", "DRAWORDER M USI 1 C OCI 1 END_OF_DRAWORDER", red, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = cmp;
        text.replace(text.find("%INV%"), 5, c.inv);
        auto t = SmallType(text, c.dro, col);
        // The portrait keeps a plain pointer to the type, so t is declared first and outlives it.
        TXichtPortret p(t.get());
        // The order matters: components decide which pictures are loaded, and they must be loaded
        // and placed before PripravPortret draws them into the work picture.
        p.PickRandomComponents();
        p.PickRandomColours();
        LoadAllImages(p);
        p.PlaceComponents();
        PripravPortret(p, false);
        const tlayer* w = Composer(p).work.get();
        EXPECT_EQ(w->Row(0)[0], c.at00);
        EXPECT_EQ(w->Row(3)[3], c.at33);
        p.pictures.reset();
    }
}

TEST_F(Portraits, StillIsTheWholeWorkPictureHalvedAndFollowsColourChanges) {
    // A 7 x 5 eye of every shade, placed on odd coordinates.
    std::string eye{8, 7, 0, 5, 0};
    // Gives codes 1, 8, 15 and so on up to 239: 34 * 7 is 238, so the remainder never wraps. All
    // 35 pixels differ and none is 0, so a shifted or dropped pixel changes the result.
    for (int i = 0; i < 35; ++i) eye += static_cast<char>(1 + i * 7 % 255);
    PutFace("small\\p\\eye.fp", eye);
    auto t = SmallType("COMPONENTS TYP OCI PATH p BARVY 1 0 0 0 COMP e PICFILE 1 eye.fp REF 1 37 61 END_OF_COMP "
                       "END_OF_TYP END_OF_COMPONENTS",
                       "DRAWORDER N OCI 1 END_OF_DRAWORDER",
                       "COLORS COLOR_TYPE 1 red COUNT 1 1 0 COLOR 0000FF KONT 85 CETN 1 END_OF_COLOR "
                       "END_OF_COLOR_TYPE END_OF_COLORS");
    auto pixels = [](const tlayer* l) {
        std::vector<uint16_t> v;
        for (int32_t y = 0; y < l->dy; ++y) v.insert(v.end(), l->Row(y), l->Row(y) + l->dx);
        return v;
    };
    auto make = [&](int32_t colour) {
        auto p = std::make_unique<TXichtPortret>(t.get());
        p->PickRandomComponents();
        p->PickRandomColours();
        // Overwrites the random pick in every slot, so the colour is known whichever slot the eye
        // uses.
        for (auto& slot : p->colours) slot[0].colour = colour;
        LoadAllImages(*p);
        return p;
    };
    // The reference: the work picture of a fresh portrait, halved whole.
    auto halved = [&](int32_t colour) {
        auto p = make(colour);
        p->PlaceComponents();
        PripravPortret(*p, false);
        TLayerPtr half(create_layer(FaceStillWidth, FaceStillHeight, "half"));
        ShrinkLayerBoxPow2(2, Composer(*p).work.get(), half.get());
        return pixels(half.get());
    };
    auto p = make(0x0000FF);
    // No PlaceComponents call here, unlike in the reference above: GenerujPortret has to reach the
    // same picture on its own.
    GenerujPortret(*p);
    const std::vector<uint16_t> red = pixels(Composer(*p).still.get());
    EXPECT_EQ(red, halved(0x0000FF));
    // Two black pictures would also be equal, so the comparison above only counts once something
    // has been drawn.
    EXPECT_NE(red, std::vector<uint16_t>(red.size(), 0));
    // The same portrait composed again in other colours, with its frames in
    // between, is drawn in the new colours.
    GenerateAnimations(*p);
    // The colours change without loading the pictures again, so the new colours must be applied
    // while composing.
    for (auto& slot : p->colours) slot[0].colour = 0x00FF00;
    GenerujPortret(*p);
    EXPECT_EQ(pixels(Composer(*p).still.get()), halved(0x00FF00));
    EXPECT_NE(pixels(Composer(*p).still.get()), red);
}

TEST_F(Portraits, StillAndFramesOfTheSampleTypes) {
    struct {
        const char* name;
        int32_t type, nation, cls, kind;
        uint64_t hash;
    } const cases[] = {
        {"male_trooper", 1, 1, 1, 1, 0x0199bae9dafb26caull},
        {"female_scientist", 2, 3, 4, 2, 0x2343d3d556bb3146ull},
        {"ape_head", 1, 0, 12, 3, 0xd2ac78106ffd6a16ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both streams are seeded again for each case, so a hash does not depend on the cases
        // before it.
        SetStreamSeed(13, 4321);
        SetStreamSeed(14, 99);
        auto p = Random(c.type, c.nation, c.cls, c.kind);
        if (c.cls == 12) SetAnimalFace(p.get(), 14, c.kind, false);
        LoadAllImages(*p);
        LoadAllAnimImages(*p);
        GenerujPortret(*p);
        GenerateAnimations(*p);
        const TPortraitComposer& comp = Composer(*p);
        ASSERT_TRUE(comp.still);
        EXPECT_EQ(comp.still->dx, 80);
        EXPECT_EQ(comp.still->dy, 100);
        EXPECT_GE(comp.mouth_rect.Top, 100);
        EXPECT_TRUE(comp.work); // kept after the frames until freed
        // Everything drawn below comes after the work picture is gone, which shows that the still
        // and the frames are enough for drawing.
        FreeWorkPicture(*p);
        EXPECT_FALSE(comp.work);
        // A sheet: the still, the five mouth frames over it, the fifteen eye frames.
        TLayerPtr sheet(create_layer(80 * 6, 100 * 4, "sheet"));
        for (int32_t i = 0; i < 24; ++i) {
            TLayerPtr cell(create_layer(80, 100, "cell"));
            DrawPortrait(*p, cell.get());
            if (i >= 1 && i <= 5) {
                EXPECT_TRUE(DrawBottomFrame(*p, i - 1, cell.get()));
            }
            if (i >= 6 && i < 21) {
                // The row has to be chosen first, because DrawTopFrame is given only the frame
                // within it. Cell 13, for example, is row (13 - 6) / 5 = 1 and frame 7 % 5 = 2.
                EXPECT_TRUE(DrawTopRow(*p, (i - 6) / 5, cell.get()));
                EXPECT_TRUE(DrawTopFrame(*p, (i - 6) % 5, cell.get()));
            }
            paste_layer2layer_rect(TRect{0, 0, 80, 100}, cell.get(),
                                   TRect{(i % 6) * 80, (i / 6) * 100, (i % 6) * 80 + 80, (i / 6) * 100 + 100},
                                   sheet.get());
        }
        MaybeWritePng(comp.still.get(), std::string("portrait_") + c.name);
        MaybeWritePng(sheet.get(), std::string("frames_") + c.name);
        // Only the still is pinned by a hash; the frames are checked through the return values
        // above and can be looked at in the sheet. On a mismatch the new hash is printed in hex,
        // the form used in the table.
        EXPECT_EQ(PixelHash(comp.still.get()), c.hash) << std::hex << PixelHash(comp.still.get());
        EXPECT_FALSE(DrawTopRow(*p, 3, sheet.get()));
        EXPECT_FALSE(DrawTopFrame(*p, -1, sheet.get()));
        EXPECT_FALSE(DrawBottomFrame(*p, 5, sheet.get()));
        // Cell 20 chose row 2 last, and the refused row 3 must not have replaced it.
        EXPECT_EQ(comp.eye_row, 2);
    }
}

TEST_F(Portraits, TheSampleGalleryFacesDraw) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/data/gallery/sample.xgl", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stored under the path from which the gallery name "sample" is looked up.
    PutData("Gallery\\sample.xgl", text);
    TLayerPtr sheet(create_layer(80 * 4, 100, "gallery"));
    for (int32_t n = 1; n <= 4; ++n) {
        auto p = ChooseGalleryFace("sample", n, 1, 1, 0x2050E0);
        ASSERT_NE(p, nullptr) << n;
        LoadAllImages(*p);
        GenerujPortret(*p);
        TLayerPtr cell(create_layer(80, 100, "cell"));
        DrawPortrait(*p, cell.get());
        paste_layer2layer_rect(TRect{0, 0, 80, 100}, cell.get(), TRect{80 * (n - 1), 0, 80 * n, 100}, sheet.get());
    }
    EXPECT_EQ(GetGallery("sample")->Count(), 4);
    MaybeWritePng(sheet.get(), "gallery_sample");
    EXPECT_EQ(PixelHash(sheet.get()), 0xe1ed5e6106500133ull) << std::hex << PixelHash(sheet.get());
}

TEST_F(Portraits, TextRoundTripKeepsTheFace) {
    auto p = Random(2, 2, 4);
    // The quotation marks inside the name must survive being written to the text and read back.
    p->name = "Nadira \"Nightingale\" Haddani";
    p->voice = 6;
    p->shift_x[5] = 3, p->shift_y[5] = -2;
    p->spread_x[9] = 4, p->spread_y[9] = 1;
    // Wishes are not part of the text: the loaded portrait is expected to have 50 here, not this
    // 0.
    p->wishes[0] = 0;
    const std::string path = std::string(KORV_BINARY_DIR) + "/gameui_portrait_roundtrip.txt";
    {
        tsoubor f;
        TextFileCreate(f, path);
        p->Save(f);
        // Closed before the file is opened again below, so that the whole text is on disk when it
        // is read.
        TextFileClose(f);
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text(bytes.begin(), bytes.end());
    // The file is read in binary, so the line ends show as CR LF: 9 characters for the first line
    // and 14 for the second make 23.
    EXPECT_EQ(text.substr(0, 23), "PORTRET\r\n  PAK female\r\n");
    EXPECT_NE(text.find("    TYP OCI\r\n      COMP "), std::string::npos);
    tsoubor f;
    TextFileOpenBytes(f, bytes);
    TXichtPortret q;
    q.Load(f, true);
    // Compares pointers: the pack name must lead back to the same type object, not to an equal
    // copy.
    EXPECT_EQ(q.type, p->type);
    EXPECT_EQ(Names(q), Names(*p));
    EXPECT_EQ(q.name, p->name);
    EXPECT_EQ(q.voice, 6);
    EXPECT_EQ(q.shift_y[5], -2);
    EXPECT_EQ(q.spread_x[9], 4);
    for (int32_t s = 1; s <= FaceSlots; ++s)
        for (int32_t i = 0; i < 4; ++i) {
            // Only the low 24 bits of a colour come back from the text, so anything above them is
            // masked off before comparing.
            EXPECT_EQ(q.colours[s][i].colour, p->colours[s][i].colour & 0xFFFFFF);
            EXPECT_EQ(q.colours[s][i].contrast, p->colours[s][i].contrast);
        }
    EXPECT_EQ(q.wishes[0], 50);
}

TEST_F(Portraits, TextErrorsAndUnknownNames) {
    struct {
        const char* text;
        const char* error;
    } const cases[] = {
        {"PORTRAIT", "Xicht ERROR: XichtPortret: PORTRET expected, expect a crash !"},
        {"PORTRET PACK", "Xicht ERROR: XichtPortret: PAK expected, expect a crash ;) "},
        {"PORTRET PAK male VOICE 2 COMPONENTS", "Xicht ERROR: XichtPortret: PORT_COMPONENTS expected instead of COMPONENTS"},
        {"PORTRET PAK male PORT_COMPONENTS TYP NOSY SIZE", "Xicht ERROR: XichtPortret: END_OF_TYP expected instead of SIZE"},
        {"PORTRET PAK male PORT_COMPONENTS NOSE", "Xicht ERROR: XichtPortret: END_OF_PORT_COMPONENTS expected instead of NOSE"},
        {"PORTRET PAK male PORT_COMPONENTS END_OF_PORT_COMPONENTS END", "Xicht ERROR: XichtPortret: END_OF_PORTRET expected, expect a crash !"},
        {"PORTRET PAK robot PORT_COMPONENTS", ""},
        {"PORTRET PAK male PORT_COMPONENTS TYP NOSY COMP nose9 END_OF_TYP TYP KOPF COMP x END_OF_TYP "
         "END_OF_PORT_COMPONENTS END_OF_PORTRET",
         ""},
    };
    // An empty error text stands for a load that must not throw. The robot case ends quietly
    // without a type even though its text breaks off, and the last case skips an unknown component
    // and an unknown TYP.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        tsoubor f;
        TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()));
        TXichtPortret p;
        std::string error;
        try {
            p.Load(f, true);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        if (*c.error == 0 && text.find("robot") != std::string::npos) {
            EXPECT_EQ(p.type, nullptr);
        }
        if (*c.error == 0 && text.find("nose9") != std::string::npos) {
            ASSERT_NE(p.comps[6], nullptr); // a plain random nose for the unknown name
            // The text names only a nose, yet loading must leave no slot empty.
            for (int32_t s = 1; s <= FaceSlots; ++s) EXPECT_NE(p.comps[s], nullptr);
        }
    }
}

} // namespace
} // namespace korv
