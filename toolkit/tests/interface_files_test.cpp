/*
 * Checks the parsers of the interface text files and the lookups and measuring that work on their
 * results. The parsers fill program-wide lists: template elements name a composition, composition
 * items name pictures, and the size list gives those pictures their width and height. Measuring an
 * element therefore needs the sizes and compositions to be parsed first. Most tests feed short
 * texts to the parsers under an invented file name, which then shows up in the error messages; the
 * last one loads the sample files from disk.
 */
#include "toolkit/interface_files.h"

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/error.h"

namespace korv {
namespace {

class InterfaceFiles : public ::testing::Test {
protected:
    // The parsed lists outlive a test, so they are emptied before and after each one.
    // InterfaceKind and ScreenWidth are kept aside because tests change both.
    void SetUp() override {
        savedKind_ = InterfaceKind;
        savedWidth_ = ScreenWidth;
        ClearInterfaceFiles();
    }
    void TearDown() override {
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
        ScreenWidth = savedWidth_;
    }
    // Runs one parser on the text and returns its error message. Text that parses gives "no
    // error", so a missing failure shows up as a plain string mismatch. Exceptions of other types
    // pass through to the test.
    static std::string ErrorOf(void (*parse)(const std::string&, const std::string&), const std::string& text) {
        try {
            parse(text, "F.txt");
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
    int32_t savedKind_ = 0, savedWidth_ = 0;
};

// Kind 0 stands alone and 1 to 9 repeat in steps of three, so 1, 4 and 7 are the same side. A kind
// outside 0..9 leaves the caller's string as it was.
TEST_F(InterfaceFiles, InterfaceSideByKind) {
    const struct {
        int32_t kind;
        const char* side;
    } cases[] = {{0, "Alien"}, {1, "Amer"}, {4, "Amer"}, {7, "Amer"}, {2, "Rus"}, {5, "Rus"},
                 {8, "Rus"},   {3, "Arab"}, {6, "Arab"}, {9, "Arab"}, {10, "keep"}, {-1, "keep"}};
    for (const auto& c : cases) {
        InterfaceKind = c.kind;
        // Filled anew in each round, so that an untouched string can be told from one that was
        // set.
        std::string side = "keep";
        GetInterfaceSide(side);
        EXPECT_EQ(side, c.side) << c.kind;
    }
}

// One element of each kind, each closed by an empty line. The line before the first template is
// skipped.
TEST_F(InterfaceFiles, EveryKindReadsItsLinesAndFlags) {
    ParseUITemplates("outside\n[TEMPLATE T]\n"
                     "[FrameFlow ff]\n1 2\n3 4\n\"compA\"\nNoCenter\n\n"
                     "[Frame f]\n5 6\n\"compB\"\n\n"
                     "[ButtonFlow bf]\n7 8\n9\n\"compC\"\n\"Button text\"\nNotEnabled\n\n"
                     "[Button b]\n1 1\n\"compD\"\n\"Button text\"\nNoCenter\n\n"
                     "[Scrollbar s]\n2 2\n5\n\"compE\"\nNotVisible\n\n"
                     "[Checkbox c]\n3 3\n\"compF\"\n\"CheckBox text\"\n\n"
                     "[Combobox cb]\n4 4\n\"compG\"\n\n"
                     "[Area a]\n5 5\n100 20\n\n"
                     "[Text t]\n6 6\n80 10\n\"Label text\"\n\n"
                     "[end TEMPLATE]\n",
                     "F.txt");
    const auto* t = FindTemplate("t"); // template names ignore case
    ASSERT_NE(t, nullptr);
    // The loop below indexes nine elements, so a wrong count has to stop the test here.
    ASSERT_EQ(t->size(), 9u);
    // The flows differ in their repeat counts: FrameFlow reads two, while ButtonFlow and Scrollbar
    // read one and leave RepeatY at 0. Area and Text read a size in place of a composition name.
    // Area has no caption line, yet it gets "Button text" as its caption colour.
    const struct {
        const char *kind, *name, *comp, *caption;
        int32_t x, y, rx, ry, w, h;
        bool noCenter, notVisible, notEnabled;
    } want[] = {
        {"FrameFlow", "ff", "compA", "", 1, 2, 3, 4, 0, 0, true, false, false},
        {"Frame", "f", "compB", "", 5, 6, 0, 0, 0, 0, false, false, false},
        {"ButtonFlow", "bf", "compC", "Button text", 7, 8, 9, 0, 0, 0, false, false, true},
        {"Button", "b", "compD", "Button text", 1, 1, 0, 0, 0, 0, false, false, false},
        {"Scrollbar", "s", "compE", "", 2, 2, 5, 0, 0, 0, false, true, false},
        {"Checkbox", "c", "compF", "CheckBox text", 3, 3, 0, 0, 0, 0, false, false, false},
        {"Combobox", "cb", "compG", "", 4, 4, 0, 0, 0, 0, false, false, false},
        {"Area", "a", "", "Button text", 5, 5, 0, 0, 100, 20, false, false, false},
        {"Text", "t", "", "Label text", 6, 6, 0, 0, 80, 10, false, false, false},
    };
    // Elements keep the order of the file, so the index alone pairs them with the table.
    for (size_t i = 0; i < 9; ++i) {
        const OElement& e = (*t)[i];
        const auto& w = want[i];
        EXPECT_EQ(e.Kind, w.kind) << i;
        EXPECT_EQ(e.ElementName, w.name) << i;
        EXPECT_EQ(e.Composition, w.comp) << i;
        EXPECT_EQ(e.CaptionColor, w.caption) << i;
        // Compared as one vector so that a failure prints all six numbers together.
        EXPECT_EQ((std::vector<int32_t>{e.X, e.Y, e.RepeatX, e.RepeatY, e.Width, e.Height}),
                  (std::vector<int32_t>{w.x, w.y, w.rx, w.ry, w.w, w.h}))
            << i;
        EXPECT_EQ(e.NoCenter, w.noCenter) << i;
        EXPECT_EQ(e.NotVisible, w.notVisible) << i;
        EXPECT_EQ(e.NotEnabled, w.notEnabled) << i;
    }
}

TEST_F(InterfaceFiles, LookupCopiesTheFirstElementOfItsExactName) {
    // Two elements share the name w; the lookup has to return the first, with composition "a".
    ParseUITemplates("[TEMPLATE T]\n[Frame w]\n1 1\n\"a\"\n\n[Frame w]\n2 2\n\"b\"\n\n[end TEMPLATE]\n", "F.txt");
    OElement e;
    // Values set beforehand show which fields the lookup leaves alone.
    e.OriginX = 7;
    e.OriginY = 8;
    ASSERT_TRUE(FindTemplateElement("T", "w", e));
    EXPECT_EQ(e.Composition, "a");
    EXPECT_EQ(e.OriginX, 7); // never copied
    EXPECT_EQ(e.OriginY, 8);
    // A failed lookup must not write to the element it was given, whether the element or the
    // template is missing.
    OElement untouched;
    untouched.X = 99;
    EXPECT_FALSE(FindTemplateElement("T", "W", untouched)); // element names keep their case
    EXPECT_FALSE(FindTemplateElement("Missing", "w", untouched));
    EXPECT_EQ(untouched.X, 99);
}

// A file cut short inside a template or a composition is damaged: it is
// refused, and the lists read before stay as they were.
TEST_F(InterfaceFiles, AFileThatEndsInsideATemplateOrCompositionIsRefused) {
    // A good template is loaded first, so that the refused texts have something they could damage.
    ParseUITemplates("[TEMPLATE T]\n[Frame w]\n1 1\n\"a\"\n\n[end TEMPLATE]\n", "F.txt");
    EXPECT_EQ(ErrorOf(ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 1\n\"a\""),
              "F.txt, line 4: the file ends where the \"[end TEMPLATE]\" line was expected");
    ASSERT_NE(FindTemplate("T"), nullptr);
    // The refused text also held a template T; its element was neither added to the list nor put
    // in place of the old one.
    EXPECT_EQ(FindTemplate("T")->size(), 1u);
    EXPECT_EQ(ErrorOf(ParseUICompositions, "[dialog c]\n10 10\n\n[item]\n\"p\"\n12 15\nLeft top\n"),
              "F.txt, line 7: the file ends where the \"[end]\" line was expected");
}

// Each text breaks one rule, and the message must name the file, the line counted from 1 and the
// text or value at fault.
TEST_F(InterfaceFiles, MalformedLinesNameTheFileAndLine) {
    using P = void (*)(const std::string&, const std::string&);
    // 99999999999 does not fit 32 bits and is refused as a position instead of being cut down.
    // Counts and sizes have ranges of their own, 0..1024 and 0..16384. The literals with \xe5 are
    // split in two because a hex escape takes in every hex digit after it, and the following e
    // would be one.
    const struct {
        P parse;
        const char* text;
        const char* error;
    } cases[] = {
        {ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 x\n", "F.txt, line 3: '1 x' is not a position \"X Y\""},
        {ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 2 3\n", "F.txt, line 3: '1 2 3' is not a position \"X Y\""},
        {ParseUITemplates, "[TEMPLATE T]\n[FrameFlow w]\n1 2\n2000 1\n",
         "F.txt, line 4: repeat counts \"RepeatX RepeatY\": 2000 is outside 0..1024"},
        {ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 2\n", "F.txt, line 3: the file ends where a composition name was expected"},
        {ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 2\nx\n", "F.txt, line 4: 'x' is not a composition name between quotes"},
        {ParseUITemplates, "[TEMPLATE T]\n[Area w]\n99999999999 2\n", "F.txt, line 3: '99999999999 2' is not a position \"X Y\""},
        {ParseUICompositions, "[dialog c]\n0 0\n\n[item]\n\"p\"\n1 1\nMiddle\n", "F.txt, line 7: 'Middle' is not an anchor"},
        {ParseUICompositions, "[dialog c]\n0\n", "F.txt, line 2: '0' is not an origin \"X Y\""},
        // Damage that a lenient reader would pass over: a header, a name or a line that lost a byte.
        {ParseUITemplates, "[TEMPLATF T]\n[Frame w]\n1 1\n\"a\"\n\n[end TEMPLATE]\n",
         "F.txt, line 1: '[TEMPLATF T]' is not a \"[TEMPLATE name]\" line"},
        {ParseUITemplates, "[TEMPLATE T]\n[Fra\xe5" "e w]\n1 1\n\"a\"\n\n[end TEMPLATE]\n",
         "F.txt, line 2: '[Fra\xe5" "e w]' is no element header"},
        {ParseUITemplates, "[TEMPLATE T]\n[Text t]\n1 1\n2 2\n[Frame w]\n", "F.txt, line 5: '[Frame w]' is not a caption colour name between quotes"},
        {ParseUITemplates, "[TEMPLATE T]\n[Frame w]\n1 1\n\"w\x01n\"\n", "F.txt, line 4: a control character (1) in '\"w\x01n\"'"},
        {ParseUICompositions, "[dia1og c]\n0 0\n\n[end]\n", "F.txt, line 1: '[dia1og c]' is not a \"[dialog name]\" line"},
        {ParseUICompositions, "[dialog c]\n0 0\n\n[itme]\n\"p\"\n1 1\n\n[end]\n", "F.txt, line 4: '[itme]' is no \"[item]\" line"},
        {ParseImageSizes, "File=a\nWidth=4\nHeight=\n\n", "F.txt, line 3: '' is not a valid height (0..16384)"},
        {ParseImageSizes, "File=a\nWidth=4\n", "F.txt, line 2: the file ends where \"Height=\" was expected"},
        {ParseImageSizes, "File=a\nWidth=-4\nHeight=1\n", "F.txt, line 2: '-4' is not a valid width (0..16384)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.parse, c.text), c.error) << c.text;
}

TEST_F(InterfaceFiles, HeadersAndFlagsAreMatchedAsWritten) {
    // [FrameFlow is never taken for [Frame; NoCenter on a button is only a separator.
    ParseUITemplates("[TEMPLATE T]\n[FrameFlow x]\n0 0\n1 1\n\"c\"\n\n"
                     "[Button b]\n0 0\n\"c\"\n\"Button text\"\nNoCenter\n\n[end TEMPLATE]\n",
                     "F.txt");
    const auto* t = FindTemplate("T");
    ASSERT_EQ(t->size(), 2u);
    // Taken for a plain Frame, the element would meet "1 1" where a composition name has to stand
    // and the parse would fail.
    EXPECT_EQ((*t)[0].Kind, "FrameFlow");
    EXPECT_FALSE((*t)[1].NoCenter);
}

TEST_F(InterfaceFiles, CompositionItemsAndResolutionNames) {
    // The sizes are listed under the 800 name, while the composition asks for the 1024 one, so the
    // size is found after the name has been rewritten.
    ParseImageSizes("File=800btn_l\nWidth=6\nHeight=20\n\nFile=frame\nWidth=8\nHeight=9\n\n", "S.txt");
    ParseUICompositions("[dialog b]\n10 20\n\n[item 1]\n\"1024BTN_L\"\n12 23\nLeft top\n"
                        "[item 2]\n\"FRAME\"\n10 20\n\n[item 3]\n\"none\"\n0 0\nRight bottom\n[end]\n",
                        "C.txt");
    // The screen width picks the prefix: at 800, "1024BTN_L" becomes "800btn_l".
    ScreenWidth = 800;
    int32_t x = -1, y = -1, w = -1, h = -1;
    std::string anchor, name;
    ASSERT_TRUE(GetCompItem("B", 0, x, y, w, h, anchor, name));
    EXPECT_EQ(name, "800btn_l");
    // Positions come back relative to the composition's origin: 12 - 10 = 2 and 23 - 20 = 3. The 6
    // x 20 is from the size list.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{2, 3, 6, 20}));
    EXPECT_EQ(anchor, "Left top");
    ASSERT_TRUE(GetCompItem("b", 1, x, y, w, h, anchor, name));
    EXPECT_EQ(name, "FRAME"); // only a 1024 name is rewritten and lower-cased
    // The size is found although the list spells the name "frame", so that search ignores case.
    EXPECT_EQ((std::vector<int32_t>{w, h}), (std::vector<int32_t>{8, 9}));
    ASSERT_TRUE(GetCompItem("b", 2, x, y, w, h, anchor, name));
    EXPECT_EQ((std::vector<int32_t>{w, h}), (std::vector<int32_t>{0, 0})); // not in the size list
    try {
        // The composition has items 0 to 2. An index past them in a known composition throws,
        // while an unknown composition just returns false and leaves the outputs alone.
        GetCompItem("b", 3, x, y, w, h, anchor, name);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Name_of_Comp: b\rItemIndex: 3");
    }
    x = 77;
    EXPECT_FALSE(GetCompItem("unknown", 0, x, y, w, h, anchor, name));
    EXPECT_EQ(x, 77);
}

TEST_F(InterfaceFiles, MeasureRepeatsTheMiddleTiles) {
    // A 3 x 3 frame: 4-pixel corners and edges around a 10 x 8 middle tile, repeated 3 times across and twice down.
    ParseImageSizes("File=c\nWidth=4\nHeight=4\n\nFile=t\nWidth=10\nHeight=4\n\nFile=l\nWidth=4\nHeight=8\n\n"
                    "File=m\nWidth=10\nHeight=8\n\n",
                    "S.txt");
    // The nine items cover 18 x 16 pixels when nothing is repeated. Their anchors tell corners,
    // edges and middle apart, and with them which parts are repeated.
    ParseUICompositions("[dialog f]\n0 0\n\n"
                        "[item]\n\"c\"\n0 0\nLeft top\n[item]\n\"t\"\n4 0\nMiddle top\n[item]\n\"c\"\n14 0\nRight top\n"
                        "[item]\n\"l\"\n0 4\nLeft middle\n[item]\n\"m\"\n4 4\nMiddle middle\n[item]\n\"l\"\n14 4\nRight middle\n"
                        "[item]\n\"c\"\n0 12\nLeft bottom\n[item]\n\"t\"\n4 12\nMiddle bottom\n[item]\n\"c\"\n14 12\nRight bottom\n"
                        "[end]\n",
                        "C.txt");
    OElement e;
    e.Composition = "f";
    e.RepeatX = 3;
    e.RepeatY = 2;
    MeasureElement(e, true);
    // The tile size is that of the "Middle middle" item, 10 x 8, and is the step by which the
    // middle grows.
    EXPECT_EQ((std::vector<int32_t>{e.OriginX, e.OriginY, e.TileWidth, e.TileHeight}),
              (std::vector<int32_t>{0, 0, 10, 8}));
    // The corners count once and the middle as often as it repeats: 4 + 30 + 4 = 38 wide and 4 +
    // 16 + 4 = 24 high.
    EXPECT_EQ(e.Width, 4 + 3 * 10 + 4);
    EXPECT_EQ(e.Height, 4 + 2 * 8 + 4);
    // With own anchors off every item takes the forced anchor: all "Left top" gives the plain bounding box.
    e.Kind = "Left top";
    MeasureElement(e, false);
    // The repeat counts are still 3 and 2 but have no middle item to act on. The far edges are 14
    // + 4 = 18 and 12 + 4 = 16, and they replace the earlier size rather than add to it.
    EXPECT_EQ(e.Width, 18);
    EXPECT_EQ(e.Height, 16);
}

TEST_F(InterfaceFiles, SampleFilesOfEverySideLoad) {
    TFolderDataSource data(std::string(KORV_BINARY_DIR) + "/data/stage/Data1");
    // The source list points to a local object, so it is emptied again before the test returns.
    SetDataSources({&data}, {});
    ScreenWidth = 1024;
    int resets = 0;
    // The hook counts into a local variable and has to be cleared before that goes out of scope.
    ResetLoadedInterfaceKindHook = [&] { ++resets; };
    // One kind for each of the four sides; each load must succeed on its own files.
    for (int32_t kind : {0, 1, 2, 3}) {
        InterfaceKind = kind;
        ASSERT_NO_THROW(LoadInterfaceFiles()) << kind;
        EXPECT_GT(ImageSizeCount(), 40u);
        OElement e;
        ASSERT_TRUE(FindTemplateElement("Query", "wind", e));
        EXPECT_TRUE(e.NoCenter);
        MeasureElement(e, true);
        // The window is 20 by 6 tiles of 16 pixels with 8 on each side: 336 wide and 112 high.
        EXPECT_EQ(e.Width, 8 + 20 * 16 + 8);
        EXPECT_EQ(e.Height, 8 + 6 * 16 + 8);
        ASSERT_TRUE(FindTemplateElement("Tree", "Hscroll", e));
        ASSERT_TRUE(FindTemplateElement("Options", "ok", e));
        MeasureElement(e, true);
        EXPECT_EQ(e.Height, 24);
    }
    ResetLoadedInterfaceKindHook = nullptr;
    EXPECT_EQ(resets, 1); // only the Alien interface (kind 0) resets the game screen's record
    InterfaceKind = 1;
    // Nothing is loaded again here. The picture name is chosen by screen width while measuring, so
    // the element just measured as 24 high at width 1024 comes out 16 high at 640.
    ScreenWidth = 640;
    OElement e;
    ASSERT_TRUE(FindTemplateElement("Options", "ok", e));
    MeasureElement(e, true);
    EXPECT_EQ(e.Height, 16);
    // With no sources left, the load below finds no file and must throw instead of leaving an
    // empty list unreported.
    SetDataSources({}, {});
    InterfaceKind = 9;
    EXPECT_THROW(LoadImageSizes(), Error); // "Interface\Arab\edit\sizes.txt" is not there
}

} // namespace
} // namespace korv
