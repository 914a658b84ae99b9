// The menu screens over the sample data in both of its languages: every
// skinned button of a screen, shown or kept hidden until needed (the
// profile screen's rename button), is wide enough for its caption; and no
// text is missing from the second language, where the English one would
// show among German ones.
#include "frontend/tests/dialog_fixture.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "frontend/dialogs/debriefing.h"
#include "frontend/dialogs/help_viewer.h"
#include "frontend/dialogs/log_dialog.h"
#include "frontend/dialogs/options_dialog.h"
#include "frontend/dialogs/victory_screen.h"
#include "frontend/menu/campaign_screen.h"
#include "frontend/menu/list_screens.h"
#include "frontend/menu/profile_screen.h"
#include "frontend/menu/side_choice.h"
#include "frontend/saves/file_menu.h"
#include "frontend/saves/load_form.h"
#include "frontend/team/review.h"
#include "frontend/team/skills_up.h"
#include "frontend/team/team_form.h"

namespace korv::frontend {
namespace {

// Both tests that load texts change the global language code, so the fixture saves it and puts it
// back; otherwise whatever ran next in the same process would start in German.
class TextFits : public test::DialogTest {
protected:
    void SetUp() override {
        // Read before the base set-up, so the value kept is the one from before the test, whatever
        // that set-up does.
        saved_lang_ = LangCode;
        DialogTest::SetUp();
    }
    void TearDown() override {
        LangCode = saved_lang_;
        DialogTest::TearDown();
    }
    std::string saved_lang_;
    // The tests hand this member's address to SetDataSources, so it lives in the fixture and
    // outlasts the test body that installs it.
    TFolderDataSource german_{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
};

// Runs each form through four rounds, two languages by two interface kinds, and collects
// overflowing captions from the live controls. The options and load forms stand in both lists
// because they are checked in either interface.
TEST_F(TextFits, EveryMenuButtonHoldsItsCaptionInEitherLanguage) {
    using TMake = TDXForm* (*)();
    // The menus' screens in the menus' interface (kind 0), the game's
    // dialogs and end screens in the colonists' (kind 1).
    const struct {
        int32_t kind;
        // Makers instead of finished forms: a form is built only inside the loop, once the texts
        // and the interface of its round are loaded. The lambdas capture nothing, which lets them
        // convert to the plain function pointer TMake.
        std::vector<TMake> forms;
    } screens[] = {
        {0,
         {[]() -> TDXForm* { return TDXControl::Make<TProfile>(Desktop, 0, 0, 0, 0, u"Profile"); },
          []() -> TDXForm* { return TDXControl::Make<TEditor>(Desktop, 0, 0, 0, 0, u"Add player"); },
          []() -> TDXForm* { return TDXControl::Make<TSkirmish>(Desktop, 0, 0, 0, 0, u"Skirmish"); },
          []() -> TDXForm* { return TDXControl::Make<TMods>(Desktop, 0, 0, 0, 0, u"Mods"); },
          []() -> TDXForm* { return TDXControl::Make<TChoiceSide>(Desktop, 0, 0, kWidth, kHeight, u"Choose side"); },
          []() -> TDXForm* { return TDXControl::Make<TOptiony>(Desktop, 0, 0, 0, 0, u"Options"); },
          []() -> TDXForm* { return TDXControl::Make<TLoadForm>(Desktop, 0, 0, 0, 0, u"LoadForm"); }}},
        {1,
         {[]() -> TDXForm* { return TDXControl::Make<TCampForm>(Desktop, 0, 0, kWidth, kHeight, u"CampForm"); },
          []() -> TDXForm* { return TDXControl::Make<TOptiony>(Desktop, 0, 0, 0, 0, u"Options"); },
          []() -> TDXForm* { return TDXControl::Make<TLoadForm>(Desktop, 0, 0, 0, 0, u"LoadForm"); },
          []() -> TDXForm* { return TDXControl::Make<TMenuFile>(Desktop, 0, 0, 0, 0, u"FileMenu"); },
          []() -> TDXForm* { return TDXControl::Make<TDebrief>(Desktop, 0, 0, kWidth, kHeight, u"Debriefing"); },
          []() -> TDXForm* { return TDXControl::Make<TVictoryForm>(Desktop, 0, 0, kWidth, kHeight, u"VictoryForm"); },
          []() -> TDXForm* { return TDXControl::Make<THelpForm>(Desktop, 0, 0, kWidth, kHeight, u"HelpForm"); },
          []() -> TDXForm* { return TDXControl::Make<TLogForm>(Desktop, 0, 0, 0, 0, u"LogForm"); },
          []() -> TDXForm* { return TDXControl::Make<TTeamForm>(Desktop, 0, 0, kWidth, kHeight, u"TeamForm"); },
          []() -> TDXForm* { return TDXControl::Make<TSkillsUp>(Desktop, 0, 0, kWidth, kHeight, u"TeamSkillsUp"); },
          []() -> TDXForm* { return TDXControl::Make<TReview>(Desktop, 0, 0, kWidth, kHeight, u"ReviewTeamForm"); }}},
    };
    // English has to come first. It uses the sources the fixture installed, and nothing in the
    // loop takes the German folder out again once it has been put in.
    for (const char* lang : {"", "#GER"})
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(*lang ? lang : "English") + ", interface kind " + std::to_string(screen.kind));
            LangCode = lang;
            // The German folder is listed ahead of the common data, which stays in the list behind
            // it.
            if (*lang) SetDataSources({&german_, &data_}, {});
            // Loaded after the language and the sources are set, and before any form is made,
            // since the captions come from these texts.
            LoadTextsBin();
            // The kind is set before the interface files are loaded, so that the load is made for
            // this round's kind.
            InterfaceKind = screen.kind;
            LoadInterfaceFiles();
            for (TMake make : screen.forms) {
                TDXForm* f = make();
                SCOPED_TRACE(std::string(f->Name.begin(), f->Name.end()));
                f->Show();
                std::vector<std::string> over;
                ButtonOverflows(f, over);
                // ADD_FAILURE does not stop the test, so one run reports the overflows of all
                // forms, each with the language, kind and form from the traces.
                for (const std::string& o : over) ADD_FAILURE() << o;
                f->Hide();
                // The form goes before the next one is made, so two forms of the lists never stand
                // on the desktop together.
                f->DestroyTree();
            }
        }
}

// Copies the English texts by id, switches the language and looks up the same ids again.
TEST_F(TextFits, EveryEnglishTextHasAGermanOne) {
    LangCode = "";
    LoadTextsBin();
    std::vector<std::u16string> english;
    // Ids start at 1 and the vector at 0, so text 1 lies at index 0; the loop below subtracts one
    // for that reason.
    for (int32_t id = 1; id <= TextCount(); ++id) english.push_back(TextById(id));
    LangCode = "#GER";
    SetDataSources({&german_, &data_}, {});
    LoadTextsBin();
    // A differing count is reported without ending the test, so the loop still names the ids that
    // lack a text.
    EXPECT_EQ(TextCount(), static_cast<int32_t>(english.size()));
    for (int32_t id = 1; id <= static_cast<int32_t>(english.size()); ++id) {
        // An id that is empty in English asks nothing of the German pack.
        if (english[static_cast<size_t>(id - 1)].empty()) continue;
        EXPECT_FALSE(TextById(id).empty()) << "text " << id << " has no German text";
    }
}

// The keys ("$ Name" dialogue, "| Name" message) of a mission text file.
std::set<std::string> MissionTextKeys(const std::filesystem::path& file) {
    // A set, so neither the order of the keys nor a repeated key makes two files differ.
    std::set<std::string> keys;
    // Binary mode leaves line ends alone on every platform; the loop strips the carriage return
    // itself. A file that does not open yields an empty set.
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // The marker stays in the key, so a dialogue and a message of one name remain two keys. "$
        // Anna \r" is stored as "$ Anna", while a bare "$ " is trimmed to "$" and skipped.
        if (line.size() > 2 && (line[0] == '$' || line[0] == '|') && line[1] == ' ') keys.insert(line);
    }
    return keys;
}

// A multiplayer map played in German shows its descriptions and its
// mission texts from the German pack, which names the same keys.
TEST_F(TextFits, EveryMultiplayerMapHasItsGermanTexts) {
    namespace fs = std::filesystem;
    const fs::path stage = fs::path(KORV_BINARY_DIR) / "data/stage";
    int32_t maps = 0;
    for (const char* folder : {"Missions/_Multiplayer", "Missions/_skirmish"}) {
        for (const auto& map : fs::directory_iterator(stage / "Data1" / folder)) {
            if (!map.is_directory()) continue;
            ++maps;
            // The path below Data1 is repeated below german: Data1/Missions/_skirmish/X is looked
            // up as german/Missions/_skirmish/X.
            const fs::path german = stage / "german" / fs::relative(map.path(), stage / "Data1");
            SCOPED_TRACE(map.path().string());
            for (const auto& file : fs::directory_iterator(map.path())) {
                const std::string name = file.path().filename().string();
                // Descriptions are expected in the map's "#GER" subfolder, but texts.txt directly
                // in the map's German folder.
                if (name.starts_with("MultiDesc") || name.starts_with("CB_MultiDesc")) {
                    EXPECT_TRUE(fs::exists(german / "#GER" / name)) << name << " has no German twin";
                }
                if (name == "texts.txt") {
                    // ASSERT leaves the whole test here, because comparing keys with an absent
                    // file would only add a misleading second failure.
                    ASSERT_TRUE(fs::exists(german / name)) << "no German mission texts";
                    EXPECT_EQ(MissionTextKeys(german / name), MissionTextKeys(file.path()));
                }
            }
        }
    }
    // Without a lower limit, folders holding no maps would let the test pass with nothing checked.
    EXPECT_GE(maps, 4);
}

} // namespace
} // namespace korv::frontend
