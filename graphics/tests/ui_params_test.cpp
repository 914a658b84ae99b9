/*
 * Feeds small texts to the parsers of interface parameters and colours, then checks the stored
 * records, the error messages and the text written back. The lists behind the parsers are globals,
 * so the fixture empties them after each test. The last test reads the sample files from the
 * source tree and looks up a long list of names in them.
 */
#include "graphics/ui_params.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "graphics/game_fonts.h"
#include "platform/error.h"

namespace korv {
namespace {

std::string ColourFile(const std::string& entries) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += "1 2 3 4\r\n";
    return text + entries;
}

class UIParams : public ::testing::Test {
protected:
    // InterfaceKind goes back to 0 because it picks the slot in later colour lookups.
    // NumberedColors keeps its last values.
    void TearDown() override {
        ClearUISettings();
        InterfaceKind = 0;
    }
};

TEST_F(UIParams, RowsStandForTheKindsThatFollowTheirLayout) {
    // Row 1 of Only1 also fills rows 2 to 9. In Rows14, row 4 comes later and replaces the copies
    // in rows 5 and 6.
    ParseUIParameters("Only1\r\n1\r\n1\r\n1 2 3 4\r\n\r\n\r\nRows14\r\n2\r\n1\r\n1 1 1 1\r\n4\r\n4 4 4 4\r\n");
    const tuiparam& only = GetUIParameter("ONLY1");
    EXPECT_EQ(only.count, 1);
    // Row 0 gets no copy of row 1.
    EXPECT_EQ(only.rows[0].width, 0);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(only.rows[static_cast<size_t>(k)].height, 4) << k;
    EXPECT_EQ(only.rows[1].present, 1);
    EXPECT_EQ(only.rows[2].present, 0); // copies are not marked present
    const tuiparam& both = GetUIParameter("rows14");
    const int want[10] = {0, 1, 1, 1, 4, 4, 4, 1, 1, 1};
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(both.rows[k].x, want[k]) << k;
    // A name given again keeps its record in place with the later values.
    ParseUIParameters("only1\r\n1\r\n0\r\n9 9 9 9\r\n");
    EXPECT_EQ(&GetUIParameter("Only1"), &only);
    EXPECT_EQ(only.rows[0].x, 9);
    // The whole record is replaced, not merged, so row 1 of the first reading is back at zero.
    EXPECT_EQ(only.rows[1].x, 0);
    // Written back: present rows only.
    EXPECT_EQ(UIParametersText().substr(0, 24), "Only1\r\n1\r\n0\r\n9 9 9 9\r\n\r\n");
}

TEST_F(UIParams, BadDataAndMissingNames) {
    // Each text fails before its entry is stored, so no record named A is left behind. The entry
    // that announces two rows and gives one runs out of lines, hence a message without a line
    // number.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"A\r\n1\r\n10\r\n1 2 3 4\r\n", "ui.txt line 3: row 10 of A is not 0 to 9"},
        {"A\r\n1\r\n1\r\n1 2 x 4\r\n", "ui.txt line 4: 'x' is not a valid integer value"},
        {"A\r\n2\r\n1\r\n1 2 3 4\r\n", "ui.txt: the file ends inside an entry"},
        {"A\r\n11\r\n", "ui.txt line 2: A has 11 rows (0 to 10)"},
        {"A\r\n1\r\n1\r\n1 2 3\r\n", "ui.txt line 4: 4 numbers expected"},
    };
    for (const auto& c : cases) {
        try {
            ParseUIParameters(c.text);
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(c.error), std::string::npos) << e.text();
        }
    }
    try {
        GetUIParameter("Nothing");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Unknown UI parameter \"Nothing\" (Interface\\ui.txt has no such entry)");
    }
    try {
        GetUIColor("Nothing");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Unknown color: \"Nothing\" (Interface\\UIColors.txt has no such entry)");
    }
    // The second of the 256 reads finds no line left and throws.
    EXPECT_THROW(ParseUIColors("1 2 3 4\r\n"), Error); // fewer than 256 numbered rows
    // A colour file's errors name the line they are on, whichever compiler built the reader.
    const struct {
        std::string text;
        const char* error;
    } colourCases[] = {
        {"1 2 x 4\r\n", "UIColors.txt line 1: 'x' is not a valid integer value"},
        {ColourFile("").replace(9 * 5, 7, "1 2 3 \t"), "UIColors.txt line 6: 4 numbers expected"},
        {ColourFile("Name\r\n1 2 3\r\n"), "UIColors.txt line 258: 4 numbers expected"},
        {ColourFile("Name\r\n1 2 3 4\r\n\"a\"\r\nb\r\n"), "UIColors.txt line 260: a font name in double quotes"},
    };
    for (const auto& c : colourCases) {
        try {
            ParseUIColors(c.text);
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(c.error), std::string::npos) << e.text();
        }
    }
}

TEST_F(UIParams, ColoursAndFontsBySide) {
    // The file gives slots 1, 2, 3 and then 0, so 44 and "f0" belong to slot 0, and the empty font
    // to slot 2.
    ParseUIColors(ColourFile("Button text\r\n11 22 33 44\r\n\"f1\"\r\n\"\"\r\n\"f3\"\r\n\"f0\"\r\n\r\n"));
    // Kinds above 3 wrap round: 5 gives (5 - 1) % 3 + 1 = 2, hence 22, and 9 gives 3, hence 33.
    const struct {
        int32_t kind, colour;
    } cases[] = {{0, 44}, {1, 11}, {5, 22}, {9, 33}, {4, 11}};
    for (const auto& c : cases) {
        InterfaceKind = c.kind;
        EXPECT_EQ(GetUIColor("button TEXT"), c.colour) << c.kind;
    }
    EXPECT_EQ(NumberedColors[7].colour[0], 4);
    EXPECT_EQ(NumberedColors[7].colour[1], 1);
    EXPECT_EQ(GetUIColorFontName("", 3), "f3");
    EXPECT_EQ(GetUIColorFontName("", 2), "ADMUI3Lg10x10");
    // An empty name is "Button text"; an empty font is tahoma_bold_10.
    InterfaceKind = 2;
    int32_t colour = 0;
    const TDXFont* font = GetUIColorFont("", colour);
    EXPECT_EQ(colour, 22);
    EXPECT_NE(font, nullptr);
    // The same pointer comes back because the font is cached after its first load.
    EXPECT_EQ(GetUIColorFont("Button text", colour), font);
    // The text written back reads in again the same.
    const std::string text = UIColorsText();
    ClearUISettings();
    ParseUIColors(text);
    EXPECT_EQ(UIColorsText(), text);
}

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty text, and
// the lookups or the colour parser then fail the test.
std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample interface files hold every name the program's screens ask for.
TEST_F(UIParams, SampleFilesHoldEveryName) {
    ParseUIParameters(ReadSource("data/interface/ui.txt"));
    ParseUIColors(ReadSource("data/interface/UIColors.txt"));
    for (const char* n : {"gamescreen", "Minimap", "FacePanel", "CommButtons", "CommButtonsSize", "CommPanelCombos",
                          "CommPanelHint", "CommPanelTurretComboBox", "PauseBtn", "ResourcePanel", "ResourcePanelEnergy",
                          "ResourcePanelMaterial1", "ResourcePanelMaterial2", "ResourcePanelMaterial3", "HintPanel",
                          "ToolBarButton1", "ToolBarButton5", "IP Building FactoryQueue1", "IP Human SkillBars",
                          "Speed", "SelectionUndo", "SelectionRedo", "LogButton", "IP Icon Building Level",
                          "IP ProgressBar Build", "IP Human ParamsIcons", "IP Vehicle ParamsValues"})
        EXPECT_NO_THROW(GetUIParameter(n)) << n;
    for (const char* n : {"Button text", "Button text disable", "Button text hi-light", "Listbox back", "Listbox text",
                          "Label text", "Edit text", "Combobox text", "CheckBox text", "Scrollbar pozadi",
                          "ToolTip text", "GameScreen Hint Label text hi-light", "GameScreen Vypisy text",
                          "FacePanel Flash1", "FacePanel Flash3", "FacePanel Selection Frame1",
                          "FacePanel Selection Frame2", "Minimap Frame", "InfoPanel Text", "InfoPanel 800 Text",
                          "InfoPanel 640 Text", "Resource Panel Text", "novej font 640 text", "novej font 800 text",
                          "novej font 1024 text", "Mis. obj. caption text", "Log messages", "Teamform select face"})
        EXPECT_NO_THROW(GetUIColor(n)) << n;
    // The kind is the row index here, without wrapping. Rows filled as copies count too.
    for (int32_t kind = 1; kind <= 9; ++kind) {
        InterfaceKind = kind;
        EXPECT_GT(GetUIParameter("Minimap").rows[static_cast<size_t>(kind)].width, 0) << kind;
    }
}

} // namespace
} // namespace korv
