// The query dialog and the objectives window on the game screen: the
// answer buttons stacked from the bottom, the keys that close them, the
// slots past the eleventh, the end-mission button.
#include "screen_fixture.h"

#include "ai/mc_tasks.h"
#include "gameui/dialog_form.h"
#include "gameui/screen_presentation.h"
#include "gameui/screen_session_hooks.h"
#include "script/builtins/objectives.h"
#include "script/runtime.h"
#include "session/game_options.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace korv::gameui::test {
namespace {

struct TSeen {
    std::vector<TRect> buttons;
    std::vector<int32_t> commands;
    std::vector<bool> visible;
    int32_t labels = 0;
    TRect label{};
    TRect form{};
};
TSeen seen;
int32_t key_to_press = 13;
bool shoot = false;

int32_t Inspect(TDialogForm* form) {
    seen = TSeen{};
    seen.form = form->GetBoundsRect();
    for (TDXControl* c : form->Children) {
        if (auto* b = dynamic_cast<TDXImageButton*>(c)) {
            seen.buttons.push_back(b->GetBoundsRect());
            seen.commands.push_back(b->CommandId);
            seen.visible.push_back(b->Visible);
        }
        if (auto* l = dynamic_cast<TDXLabel*>(c); l != nullptr && seen.labels++ == 0) seen.label = l->GetBoundsRect();
    }
    if (shoot) {
        form->Show();
        IdleFrame();
    }
    form->ModalResult = 0;
    form->KeyDown(key_to_press, 0);
    return form->ModalResult;
}

class DialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_ = RunDialogModal;
        RunDialogModal = Inspect;
        InterfaceKind = 1;
        LoadInterfaceFiles();
    }
    void TearDown() override {
        RunDialogModal = saved_;
        shoot = false;
        ScreenTest::TearDown();
    }
    int32_t (*saved_)(TDialogForm*) = nullptr;
    static TUnicodeStringList List(int n) {
        TUnicodeStringList l;
        for (int i = 0; i < n; ++i) l.Add(u"Answer " + std::u16string(1, char16_t(u'A' + i)));
        return l;
    }
};

TEST_F(DialogTest, KeysAndResults) {
    const struct {
        int answers;
        bool escape;
        int32_t key;
        int32_t result;
    } cases[] = {
        {1, false, 13, 0}, {1, false, 32, 0}, {1, false, 27, -2}, {2, false, 27, -1},
        {2, true, 27, -2}, {2, true, 13, -1}, {0, true, 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answers) + " answers, key " + std::to_string(c.key));
        key_to_press = c.key;
        EXPECT_EQ(ShowQueryDialog(u"Leave the mission?", List(c.answers), c.escape), c.result);
    }
}

TEST_F(DialogTest, AnswersStackFromTheBottomInTheirSlots) {
    key_to_press = 0;
    shoot = true;
    ShowQueryDialog(u"Which way?", List(3), true);
    ASSERT_EQ(seen.buttons.size(), 3u);
    Screenshot("query");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen.commands[i], static_cast<int32_t>(i) + 1);
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(seen.buttons[i].Top - seen.buttons[i - 1].Top, seen.buttons[0].Bottom - seen.buttons[0].Top);
    // More answers than slots: the eleven first are offered.
    shoot = false;
    ShowQueryDialog(u"Many?", List(14), true);
    EXPECT_EQ(seen.buttons.size(), 11u);
    // Nothing of the dialog is left on the desktop.
    for (TDXControl* c : Desktop->Children) EXPECT_EQ(dynamic_cast<TDialogForm*>(c), nullptr);
}

// The Alien interface gives the window one row of its tile per answer, and
// more rows to a question longer than those hold (an error text of several
// lines): no button covers the question and every button lies inside the
// window.
TEST_F(DialogTest, AlienQueryButtonsLieBelowTheQuestion) {
    InterfaceKind = 0;
    LoadInterfaceFiles();
    key_to_press = 0;
    const std::u16string questions[] = {
        u"At least 2 sides are needed.",
        u"Save corrupted! UserProfiles\\normal\\Player\\GameSaves\\Bridge.kvp: the header of the saved game is "
        u"damaged (its check value does not match)."};
    for (const std::u16string& question : questions)
        for (int answers = 1; answers <= 3; ++answers) {
            SCOPED_TRACE(std::to_string(answers) + " answers, " + std::to_string(question.size()) + " characters");
            shoot = answers == 1;
            ShowQueryDialog(question, List(answers), true);
            if (answers == 1) Screenshot(question.size() < 40 ? "query_alien" : "query_alien_long");
            ASSERT_EQ(seen.buttons.size(), size_t(answers));
            const int32_t height = seen.form.Bottom - seen.form.Top;
            for (const TRect& b : seen.buttons) {
                EXPECT_GE(b.Top, seen.label.Bottom);
                EXPECT_LE(b.Bottom, height);
            }
        }
}

TEST_F(DialogTest, LongAnswerWidensEveryButtonAndTheWindowByWholeTiles) {
    key_to_press = 0;
    ShowQueryDialog(u"Short?", List(2), true);
    ASSERT_EQ(seen.buttons.size(), 2u);
    const int32_t plain = seen.buttons[0].Right - seen.buttons[0].Left, plain_form = seen.form.Right - seen.form.Left;
    TUnicodeStringList answers = List(1);
    answers.Add(u"Take the long road over the mountains and through the marsh");
    ShowQueryDialog(u"Short?", answers, true);
    ASSERT_EQ(seen.buttons.size(), 2u);
    const int32_t wide = seen.buttons[0].Right - seen.buttons[0].Left;
    EXPECT_EQ(seen.buttons[1].Right - seen.buttons[1].Left, wide);
    EXPECT_GT(wide, plain);
    EXPECT_EQ((wide - plain) % 10, 0); // the button's middle tile
    const int32_t form = seen.form.Right - seen.form.Left;
    EXPECT_GE(form, wide);
    EXPECT_EQ((form - plain_form) % 16, 0); // the window's middle tile
}

TEST_F(DialogTest, ObjectivesWithAndWithoutEndingTheMission) {
    TUnicodeStringList lines;
    for (const char16_t* l : {u"TMain objectives", u"NHold the bridge", u"OFind the scouts", u"XDestroy the depot"})
        lines.Add(l);
    key_to_press = 27;
    ScriptGameState.end_the_mission_allowed = false;
    shoot = true;
    ShowMissionObjectives(lines);
    Screenshot("objectives");
    EXPECT_EQ(seen.labels, 4);
    ASSERT_EQ(seen.buttons.size(), 2u);
    EXPECT_TRUE(seen.visible[0]);
    EXPECT_FALSE(seen.visible[1]);
    shoot = false;
    ScriptGameState.end_the_mission_allowed = true;
    ShowMissionObjectives(lines);
    EXPECT_TRUE(seen.visible[1]);
    for (int i = 0; i < 9; ++i) lines.Add(u"Nmore");
    ShowMissionObjectives(lines);
    EXPECT_EQ(seen.labels, 11);
    ScriptGameState.end_the_mission_allowed = false;
}

// The window's end-mission answer.
int32_t EndMissionAnswer(TDialogForm* form) {
    Inspect(form);
    return 631;
}

struct TEventRecorder : TScriptEventHook {
    std::vector<int32_t> events;
    void RaiseEvent(int32_t event, const int32_t*, int32_t) override { events.push_back(event); }
};

TEST_F(DialogTest, ObjectivesButtonShowsTheScriptsObjectivesAndEndsTheMission) {
    InstallScreenSessionHooks();
    TEventRecorder events;
    SetScriptEventHook(&events);
    ObjectivesDisplay = {u"TMain objectives", u"OHold the ford", u"XFind the scouts"};
    ScriptGameState.end_the_mission_allowed = true;
    RunDialogModal = EndMissionAnswer;
    screen_->Command(kCmdObjectives);
    EXPECT_EQ(seen.labels, 3);
    EXPECT_EQ(events.events, std::vector<int32_t>{21});
    SetScriptEventHook(nullptr);
    RemoveScreenSessionHooks();
    ObjectivesDisplay.clear();
    ScriptGameState.end_the_mission_allowed = false;
}

int32_t SecondAnswer(TDialogForm* form) {
    Inspect(form);
    return 2; // the command id of answer 1
}

// A mission script's question: the answer chosen in the dialog, the first
// one when the dialog was left by Escape.
TEST_F(DialogTest, ScriptQuestionsTakeTheAnswerChosenInTheDialog) {
    TScreenPresentationHooks hooks;
    RunDialogModal = SecondAnswer;
    EXPECT_EQ(hooks.AskQuery("Cross the ford?", {"Yes", "Wait"}), 1);
    EXPECT_EQ(seen.buttons.size(), 2u);
    RunDialogModal = Inspect;
    key_to_press = 27;
    EXPECT_EQ(hooks.AskQuery("Reinforcements have landed.", {"Go on"}), 0);
    key_to_press = 13;
}


// Without the game screen (a headless run) a mission script's question
// takes its first answer: no dialog opens, since nothing could answer it.
TEST_F(DialogTest, WithoutTheGameScreenAQuestionTakesItsFirstAnswer) {
    static int32_t windows = 0;
    windows = 0;
    RunDialogModal = [](TDialogForm* form) {
        ++windows;
        return SecondAnswer(form);
    };
    TScreenPresentationHooks hooks;
    TGameScreen* screen = GameScreen;
    GameScreen = nullptr;
    EXPECT_EQ(hooks.AskQuery("Cross the ford?", {"Yes", "Wait"}), 0);
    EXPECT_EQ(windows, 0);
    GameScreen = screen;
    EXPECT_EQ(hooks.AskQuery("Cross the ford?", {"Yes", "Wait"}), 1);
    EXPECT_EQ(windows, 1);
}

// Objectives a script changes: the window opens by itself over the game
// screen shown while the player's automatic option is on; hidden, or
// headless, nothing opens.
TEST_F(DialogTest, ChangedObjectivesOpenTheWindowOverTheShownGameScreen) {
    static int32_t windows = 0;
    RunDialogModal = [](TDialogForm* form) {
        ++windows;
        return Inspect(form);
    };
    key_to_press = 27;
    TScreenPresentationHooks hooks;
    const std::vector<std::u16string> lines{u"TMain objectives", u"NHold the ford"};
    struct Case {
        bool option, shown, screen;
        bool auto_show;
        int32_t windows;
    } const cases[] = {
        {true, true, true, true, 1},
        {false, true, true, false, 1},
        {true, false, true, true, 0},
        {true, true, false, true, 0},
    };
    TGameScreen* screen = GameScreen;
    for (const Case& c : cases) {
        windows = 0;
        session::GameOptions.auto_mission_objectives = c.option;
        screen_->SetVisible(c.shown);
        GameScreen = c.screen ? screen : nullptr;
        EXPECT_EQ(hooks.AutoShowObjectives(), c.auto_show);
        hooks.ShowMissionObjectives(lines);
        EXPECT_EQ(windows, c.windows) << c.option << c.shown << c.screen;
        if (c.windows > 0) {
            EXPECT_EQ(seen.labels, 2);
        }
    }
    GameScreen = screen;
    session::GameOptions.auto_mission_objectives = true;
    key_to_press = 13;
}

// In a multiplayer game the game goes on under a modal form, so objectives
// changed inside a tick open after the frame, not inside the tick.
TEST_F(DialogTest, AMultiplayerTicksObjectivesOpenAfterTheTick) {
    static int32_t windows = 0;
    RunDialogModal = [](TDialogForm* form) {
        ++windows;
        return Inspect(form);
    };
    TScreenPresentationHooks hooks;
    screen_->SetVisible(true);
    const std::vector<std::u16string> lines{u"TMain objectives", u"NHold the ford"};
    for (const bool multiplayer : {false, true}) {
        windows = 0;
        MultiplayerGame = multiplayer ? 1 : 0;
        screen_->TickRunning = true;
        hooks.ShowMissionObjectives(lines);
        EXPECT_EQ(windows, multiplayer ? 0 : 1) << multiplayer;
        screen_->TickRunning = false;
        screen_->OpenPendingObjectives();
        EXPECT_EQ(windows, 1) << multiplayer;
        EXPECT_EQ(seen.labels, 2);
        screen_->OpenPendingObjectives();
        EXPECT_EQ(windows, 1) << multiplayer;
    }
    MultiplayerGame = 0;
}

// The script machine's message about a saved game's unfitting script opens
// the in-game query dialog with one answer; waiting for an AI task still
// asks the task table.
TEST_F(DialogTest, TheScriptsMessageOpensTheQueryDialogAndTasksStayKnown) {
    InitDialogAnswerLists();
    InstallScreenSessionHooks();
    ScriptRuntimeHooks().ShowQueryDialog("The script does not fit.");
    EXPECT_EQ(seen.buttons.size(), 1u);
    EXPECT_EQ(seen.labels, 1);
    seen = TSeen{};
    ResetMcTasks();
    const int32_t id = AllocMcTask();
    StartMcTask(id, kMcCustom, 0);
    EXPECT_TRUE(ScriptRuntimeHooks().IsMcTaskAlive(id));
    // The commander installed again (a game module set up later) keeps the screen's.
    InstallMcCommander();
    ScriptRuntimeHooks().ShowQueryDialog("Again.");
    EXPECT_EQ(seen.buttons.size(), 1u);
    RemoveScreenSessionHooks();
    EXPECT_TRUE(ScriptRuntimeHooks().IsMcTaskAlive(id));
    ResetMcTasks();
    EXPECT_FALSE(ScriptRuntimeHooks().IsMcTaskAlive(id));
}

// The missing-archive prompt: OK (485) goes on without a restart; Cancel
// (486) starts the program with "skip" and ends this process. The program
// here is a script that writes its arguments; the end waits for it.
TEST_F(DialogTest, TheMissingArchivePromptRestartsTheProgramOnCancel) {
    std::string folder = (std::filesystem::temp_directory_path() / "korv_restart_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string program = folder + "/restarted.sh";
    std::ofstream(program, std::ios::binary) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    static int32_t ends = 0, shown = 0, exit_code = -2;
    ends = shown = 0;
    exit_code = -2;
    const TRestartHooks saved = RestartHooks;
    RestartHooks.Program = program;
    RestartHooks.End = [](platform::TChildProcess& restarted) {
        ++ends;
        while (restarted.Running()) std::this_thread::yield();
        exit_code = restarted.ExitCode();
    };
    InitDialogAnswerLists();
    for (const int32_t answer : {1, 2}) {
        static int32_t command = 0;
        command = answer;
        RunDialogModal = [](TDialogForm* form) {
            ++shown;
            Inspect(form);
            return command;
        };
        RestartProgramPrompt("data7");
        EXPECT_EQ(shown, answer);
        EXPECT_EQ(seen.buttons.size(), 2u);
        EXPECT_EQ(ends, answer - 1) << "answer " << answer;
        EXPECT_EQ(std::filesystem::exists(program + ".args"), answer == 2) << "answer " << answer;
    }
    RestartHooks = saved;
    EXPECT_EQ(exit_code, 0);
    std::ifstream args(program + ".args", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(args), {}), "skip|");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace korv::gameui::test
