// Face galleries: reading, the program-wide list, copies and gallery faces.
#include <gtest/gtest.h>

#include "gameui/portrait_creation.h"
#include "gameui/tests/face_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

// These tests put gallery texts into the test data and check the gallery, the copied face or the
// error that comes back. GetGallery reads a name's .xgl file on the first request and lists the
// result, so later requests get the same object. Faces are then asked for by a number that starts
// at 1. This string is one complete entry; its trailing space keeps words apart when strings are
// joined.
const char* const kEntry =
    "PORTRET PAK male PORT_COMPONENTS NAZEV Bram TYP VLASY COMP short1 BARVY 102030 40 0 0 0 0 0 0 END_OF_TYP "
    "END_OF_PORT_COMPONENTS END_OF_PORTRET ";

class Galleries : public test::FaceData {};

TEST_F(Galleries, AreReadOnceAndCopiedByNumber) {
    // Two GALLERY sections of two entries each add up in one gallery, hence the count of 4.
    PutData("Gallery\\crew.xgl", std::string("GALLERY ") + kEntry + kEntry + "END_OF_GALLERY GALLERY " + kEntry +
                                     kEntry + "END_OF_GALLERY END");
    TXichtGallery* g = GetGallery("crew");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->loaded);
    EXPECT_EQ(g->Count(), 4);
    PutData("Gallery\\crew.xgl", "END");
    EXPECT_EQ(GetGallery("crew"), g); // not read again
    EXPECT_EQ(ChooseGalleryFace("crew", 5, 1, 1, 0), nullptr);
    auto copy = CreateGalleryPortrait("crew", 4, 2, 3, 0x00FF00, true, 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Bram");
    EXPECT_EQ(copy->comps[10]->name, "short1");
    EXPECT_EQ(copy->comps[12]->name, "mec-overall"); // the class's outfit replaces the gallery's
    EXPECT_EQ(copy->comps[1]->name, "us-pozadibr");
    EXPECT_EQ(copy->colours[12][3].colour, 0x00FF00);
    EXPECT_EQ(copy->wishes[1], 100); // nation 2
    EXPECT_EQ(g->GetPortraitCopy(0), nullptr);
}

TEST_F(Galleries, EmptyEntriesUnknownTypesAndRegistering) {
    TXichtGallery g1("", "lobby"), g2("", "lobby");
    g1.AddPortrait(CreateRandomPortrait(1, 1, 1, 0, false, 1));
    g1.AddEmptySlot();
    EXPECT_EQ(RegisterGallery("MULTIAVATARS", &g1), &g1);
    EXPECT_EQ(RegisterGallery("MULTIAVATARS", &g2), &g1);
    EXPECT_EQ(FindGallery("MULTIAVATARS"), &g1);
    EXPECT_NE(ChooseGalleryFace("MULTIAVATARS", 1, 1, 1, 0), nullptr);
    EXPECT_EQ(ChooseGalleryFace("MULTIAVATARS", 2, 1, 1, 0), nullptr);
    // g2 is still empty here, as its refused registration changed nothing. Exactly
    // MaxGalleryPortraits slots fit, and the next one throws without being counted.
    for (int i = 0; i < MaxGalleryPortraits; ++i) g2.AddEmptySlot();
    EXPECT_THROW(g2.AddEmptySlot(), Error);
    EXPECT_EQ(g2.Count(), MaxGalleryPortraits);

    // The middle one of three entries has an unknown face type. Reading stops there, so the count
    // is 2 and not 3, and the error is kept in the gallery instead of being thrown.
    PutData("Gallery\\mixed.xgl",
            std::string("GALLERY ") + kEntry + "PORTRET PAK robot PORT_COMPONENTS END_OF_PORTRET " + kEntry +
                "END_OF_GALLERY END");
    TXichtGallery* m = GetGallery("mixed");
    EXPECT_TRUE(m->failed);
    EXPECT_FALSE(m->loaded);
    EXPECT_EQ(m->error, "XichtPortret: Unavailable facetype robot");
    EXPECT_EQ(m->Count(), 2); // the failing entry is kept, without a type
    EXPECT_EQ(m->GetPortraitCopy(2), nullptr);
    EXPECT_NE(m->GetPortraitCopy(1), nullptr);
}

TEST_F(Galleries, DamagedFilesRaise) {
    struct {
        const char* text;
        const char* error;
    } const cases[] = {
        {"", "Xicht ERROR: END expected instead of "},
        {"GALLERY NOSE", "Xicht ERROR: END_OF_GALLERY expected instead of NOSE"},
        {"GALLERY PORTRET PAK male PORT_COMPONENTS END_OF_PORT_COMPONENTS END", "Xicht ERROR: XichtPortret: END_OF_PORTRET expected"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a name of its own, or the gallery listed by the case before would be
        // returned without reading.
        const std::string name = "bad" + std::to_string(n++);
        // The empty text stands for a missing file: nothing is put, and reading fails for want of
        // END.
        if (*c.text != 0) PutData("Gallery\\" + name + ".xgl", c.text);
        std::string error;
        try {
            GetGallery(name);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
        EXPECT_NE(FindGallery(name), nullptr); // listed: a damaged file is read once
    }
    // A name that leaves the gallery folder reads as a missing file.
    PutData("Gallery\\..\\escape.xgl", std::string("GALLERY ") + kEntry + "END_OF_GALLERY END");
    // A valid gallery stands under both spellings of the path, so the throw comes from the name
    // and not from an absent file.
    PutData("escape.xgl", std::string("GALLERY ") + kEntry + "END_OF_GALLERY END");
    EXPECT_THROW(GetGallery("..\\escape"), Error);
    EXPECT_EQ(FindGallery("..\\escape")->Count(), 0);
    PutData("Gallery\\big.xgl", "GALLERY " + [] {
        std::string s;
        // The bound is inclusive, so the file holds one entry too many: the last one raises and
        // the earlier ones stay.
        for (int i = 0; i <= MaxGalleryPortraits; ++i) s += kEntry;
        return s;
    }() + "END_OF_GALLERY END");
    EXPECT_THROW(GetGallery("big"), Error);
    EXPECT_EQ(FindGallery("big")->Count(), MaxGalleryPortraits);
}

} // namespace
} // namespace korv
