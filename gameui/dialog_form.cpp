/*
 * Builds and runs the game's modal dialogs: a question with a column of answers, the mission
 * objectives, and the prompt that can restart the program when a pak is not found. The two
 * builders follow one path: make the form and its controls, measure the template elements, enlarge
 * the window by whole tiles until the text fits, then hand the form to RunDialogModal. The choice
 * comes back as the command number of the pressed button. TDialogParts owns the controls
 * meanwhile, and removes them and restores the focus on return. InitDialogAnswerLists has to fill
 * the shared answer lists first, as an empty list shows no dialog at all.
 */
#include "gameui/dialog_form.h"

#include <cstdlib>
#include <vector>

#include "core/log.h"
#include "core/paklink.h"
#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/display.h"
#include "platform/process.h"
#include "script/game_state.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"

namespace korv::gameui {

// Each list is named after the text ids it holds, in button order.
TUnicodeStringList Answers483_484, Answers485, Answers485_487, Answers486, Answers485_486;
// Called when the player chooses to end the mission in the objectives window; while it is null
// that choice only closes the window.
void (*EndTheMissionRaised)() = nullptr;

namespace {

int32_t DefaultModal(TDialogForm* form) { return form->ShowModal(); }

// 8421504 is 0x808080, the same value in all three colour parts, so their order does not matter.
constexpr int32_t kGrey = 8421504;
// Text ids; the first two also serve as the command numbers of their buttons and so as the
// dialog's result.
constexpr int32_t kTextContinue = 632, kTextEndMission = 631, kTextDiscPrompt = 492;
constexpr int16_t kTextStruckOut = 256;

std::u16string Decimal(int32_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// The controls of one dialog, freed together with it.
struct TDialogParts {
    TDialogForm* form = nullptr;
    TDXImageFrame* frame = nullptr;
    std::vector<TDXImageButton*> buttons;
    std::vector<TDXLabel*> labels;
    TDXControl* focus = nullptr;
    // Runs on every way out, an exception included. The controls go before the form that is their
    // parent, and the focus returns last, when the dialog can no longer hold it.
    ~TDialogParts() {
        for (TDXImageButton* b : buttons) b->Destroy();
        for (TDXLabel* l : labels) l->Destroy();
        if (frame != nullptr) frame->Destroy();
        if (form != nullptr) form->Destroy();
        SetFocus(focus);
    }
};

// Changes the element passed in: its size is worked out anew from the current repeat counts, so it
// has to be called after each change of them.
int32_t Measure(OElement& e) {
    MeasureElement(e, true);
    return e.Height;
}

bool AlienInterface() { return CurrentInterfaceSide() == "Alien"; }

} // namespace

// A replaceable pointer, so a dialog can be answered without running the modal loop.
int32_t (*RunDialogModal)(TDialogForm* form) = DefaultModal;

void TDialogForm::FormCreate() { BackColor = kGrey; }

void TDialogForm::KeyDown(int32_t key, uint8_t /*shift*/) {
    // Enter (13) and Space (32) answer only when there is a single button; 1 is that button's
    // command. With several answers they choose nothing here.
    if ((key == 13 || key == 32) && AnswerCount == 1) ModalResult = 1;
    if (key == 27 && EscapeAllowed) ModalResult = -1;
}

void TDialogForm::Paint() {
    TDXForm::Paint();
    // Asks for the next repaint from within this one, so the dialog keeps being redrawn while it
    // is open.
    Invalidate();
}

void InitDialogAnswerLists() {
    const auto fill = [](TUnicodeStringList& list, std::initializer_list<int32_t> ids) {
        // Cleared first, so a second call, for instance after a change of language, replaces the
        // texts instead of adding to them.
        list.Clear();
        for (int32_t id : ids) list.Add(TextById(id));
    };
    fill(Answers483_484, {483, 484});
    fill(Answers485, {485});
    fill(Answers485_487, {485, 487});
    fill(Answers486, {486});
    fill(Answers485_486, {485, 486});
}

// Returns the answer's index from 0. Escape's modal result of -1 becomes -2, and an empty list
// gives 0, which is also the index of the first answer.
int32_t ShowQueryDialog(const std::u16string& question, const TUnicodeStringList& answers, bool escapeAllowed) {
    if (answers.Count() == 0) return 0;
    int32_t count = answers.Count();
    if (count > kMaxDialogSlots) {
        DebugLog(1, "Query dialog: " + std::to_string(count - kMaxDialogSlots) + " answers past the eleventh left out");
        count = kMaxDialogSlots;
    }
    TDialogParts parts;
    // Noted before the form takes the focus, since this is what the destructor gives back.
    parts.focus = FocusControl;
    parts.form = TDXControl::Make<TDialogForm>(Desktop, ScreenWidth / 2, 0, 0, 0, u"DialogForm");
    TDialogForm* form = parts.form;
    form->AnswerCount = count;
    SetFocus(form);
    // With a single answer there is nothing to choose, so Escape may close the dialog whatever the
    // caller asked.
    form->EscapeAllowed = escapeAllowed || count == 1;
    parts.frame = TDXControl::Make<TDXImageFrame>(form, 0, 0, 0, 0, u"Query");
    for (int32_t i = 0; i < count; ++i)
        parts.buttons.push_back(
            TDXControl::Make<TDXImageButton>(form, 0, 0, 0, 0, u"Query:|" + answers.Get(i) + u"$" + Decimal(i)));
    OElement T, W, B;
    FindTemplateElement("Query", "textbox", T);
    FindTemplateElement("Query", "window", W);
    FindTemplateElement("Query", "button", B);
    Measure(W);
    // Kept because the row count is overwritten below, while the template's own count remains the
    // least height of an ordinary window.
    const int32_t templateRepeatY = W.RepeatY;
    // The margins are taken from the unchanged template: a window 300 wide with a textbox of 260
    // leaves 40 at the sides, which widening must preserve.
    const int32_t side = std::abs(W.Width - T.Width);
    Measure(B);
    const int32_t gap = std::abs(B.Y - (T.Y + T.Height));
    const int32_t bottom = W.Height - B.Y - B.Height;
    // The buttons grow by whole tiles to the longest answer.
    int32_t colour = 0;
    const TDXFont* bfont = B.CaptionColor.empty() ? nullptr : GetUIColorFont(B.CaptionColor, colour);
    // Longest by number of characters, not by drawn width; of equally long answers the first is
    // taken.
    int32_t longest = 0;
    for (int32_t i = 1; i < count; ++i)
        if (answers.Get(i).size() > answers.Get(longest).size()) longest = i;
    const int32_t need = (bfont != nullptr ? bfont->TextWidth(answers.Get(longest)) : 0) + 10;
    // One tile is held in reserve. With a width of 100, tiles of 20 and a need of 90, 80 is too
    // little and the button grows to 120; a need of 125 gives 140. A tile width of zero is
    // excluded, as the loop would not end.
    if (B.Width - B.TileWidth < need && B.TileWidth > 0) {
        int32_t n = 1;
        while (need >= B.Width + n * B.TileWidth) ++n;
        B.RepeatX += n;
        B.Width += n * B.TileWidth;
    }
    auto* label = TDXControl::Make<TDXLabel>(form, T.X, T.Y, T.Width, T.Height, u"DialogLabelQ");
    parts.labels.push_back(label);
    const bool alien = AlienInterface();
    // Buttons wider than the textbox widen the window as well. For a button of 200, margins of 40
    // and tiles of 50, the count stops at 5, the first whose 250 exceeds 240.
    if (T.Width < B.Width && !alien) {
        label->Width = B.Width;
        if (W.TileWidth > 0) {
            int32_t n = 1;
            while (n * W.TileWidth <= B.Width + side) ++n;
            W.RepeatX = n;
            Measure(W);
        }
        label->Width = W.Width - side;
    } else {
        label->Width = T.Width;
    }
    label->UseColorEntries = false;
    if (!T.CaptionColor.empty()) {
        label->Canvas->font = GetUIColorFont(T.CaptionColor, colour);
        label->TextColor = colour;
    }
    label->TextFlags = kTextWordWrap;
    // Set last, after width, font and word wrap, because the label's height read from here on
    // depends on how the question breaks into lines.
    label->SetCaption(question);
    if (T.Height < label->Height) label->Left = std::abs(W.Width / 2 - label->Width / 2);
    // The window grows by whole rows until the question and the answers fit
    // below each other. The Alien window has a row per answer and grows
    // further only for a question longer than its rows hold.
    const int32_t needed = count * B.Height + label->Bottom() + gap + bottom;
    if (alien) {
        W.RepeatY = count;
        Measure(W);
    } else if (W.TileHeight > 0) {
        // Starts from one row, so the loop finds the smallest height that fits; the template's row
        // count is applied afterwards as the minimum.
        W.RepeatY = 1;
        Measure(W);
    }
    // The limit of 1024 rows ends the loop should measuring not make the window any taller.
    if (W.TileHeight > 0)
        while (W.Height <= needed && W.RepeatY < 1024) {
            ++W.RepeatY;
            Measure(W);
        }
    if (!alien && W.RepeatY < templateRepeatY) {
        W.RepeatY = templateRepeatY;
        Measure(W);
    }
    parts.frame->SetElement(W, false);
    // The form takes its size from the finished frame, and only then can it be centred.
    form->SetBounds(form->Left, form->Top, parts.frame->Width, parts.frame->Height);
    form->CenterInGameArea();
    form->BackColor = -1;
    for (int32_t i = count - 1; i >= 0; --i) {
        TDXImageButton* b = parts.buttons[i];
        b->SetElement(B, false);
        // Stacked upwards from the bottom margin: in a form 200 high with a margin of 20 and two
        // buttons of 30, the last sits at 150 and the first at 120.
        b->SetBounds((form->Width - B.Width) / 2, form->Height - bottom - (count - i) * B.Height, B.Width, B.Height);
        // Numbered from 1, which keeps the first answer apart from a modal result of 0; the return
        // below takes the one off again.
        b->SetCommand(i + 1);
        if (count == 1) b->Default = true;
    }
    platform::ShowSystemCursor(false);
    return RunDialogModal(form) - 1;
}

// The first character of each line is its state and picks the font and colour; the rest is the
// text shown. Labels are stacked by their real heights before the window is sized.
void ShowMissionObjectives(const TUnicodeStringList& lines) {
    TDialogParts parts;
    parts.focus = FocusControl;
    parts.form = TDXControl::Make<TDialogForm>(Desktop, ScreenWidth / 2, ScreenHeight / 2, 0, 0, u"DialogForm");
    TDialogForm* form = parts.form;
    form->EscapeAllowed = true;
    parts.frame = TDXControl::Make<TDXImageFrame>(form, 0, 0, 0, 0, u"Mission objectives");
    OElement W, T, C, E;
    FindTemplateElement("Mission objectives", "window", W);
    Measure(W);
    FindTemplateElement("Mission objectives", "textbox", T);
    auto* cont = TDXControl::Make<TDXImageButton>(form, 0, 0, 0, 0,
                                                  u"Mission objectives:|" + TextById(kTextContinue) + u"$0");
    auto* end = TDXControl::Make<TDXImageButton>(form, 0, 0, 0, 0,
                                                 u"Mission objectives:|" + TextById(kTextEndMission) + u"$1");
    parts.buttons = {cont, end};
    FindTemplateElement("Mission objectives", "continue", C);
    Measure(C);
    FindTemplateElement("Mission objectives", "endmission", E);
    Measure(E);
    cont->SetCommand(kTextContinue);
    end->SetCommand(kTextEndMission);
    const int32_t gap = C.Y - T.Y - T.Height;
    const int32_t bottom = W.Height - C.Y - C.Height;
    int32_t y = T.Y;
    int32_t shown = lines.Count();
    if (shown > kMaxDialogSlots) {
        DebugLog(1, "Objectives: " + std::to_string(shown - kMaxDialogSlots) + " lines past the eleventh left out");
        shown = kMaxDialogSlots;
    }
    for (int32_t i = 0; i < shown; ++i) {
        const std::u16string& line = lines.Get(i);
        auto* l = TDXControl::Make<TDXLabel>(form, T.X, y, T.Width, 0, u"DialogLabel" + Decimal(i));
        parts.labels.push_back(l);
        l->UseColorEntries = false;
        l->TextFlags = kTextWordWrap;
        // An empty line counts as a blank state: it keeps the label's default look, shows nothing
        // and still takes its place in the column.
        const char16_t state = line.empty() ? u' ' : line[0];
        const char* entry = state == u'N'   ? "Mis. obj. new text"
                            : state == u'O' ? "Mis. obj. old text"
                            : state == u'T' ? "Mis. obj. caption text"
                            : state == u'X' ? "Mis. obj. outstriked text"
                                            : nullptr;
        if (entry != nullptr && FindUIColorEntry(entry) != nullptr) {
            int32_t colour = 0;
            l->Canvas->font = GetUIColorFont(entry, colour);
            l->TextColor = colour;
        }
        if (state == u'X') l->TextFlags = kTextWordWrap | kTextStruckOut;
        // Drops the state character, so "NHold the bridge" shows "Hold the bridge", and shows at
        // most 2000 characters.
        l->SetCaption(line.size() > 1 ? line.substr(1, 2000) : std::u16string());
        y += l->Height + 10;
    }
    const int32_t needed = y + bottom + C.Height + gap;
    // Grows in one step: at height 200 with rows of 40 and a need of 250, two rows are added for
    // 280. Height and row count are changed together, as the element is not measured again.
    if (W.Height < needed && W.TileHeight > 0) {
        int32_t n = 1;
        while (needed >= W.Height + n * W.TileHeight) ++n;
        W.RepeatY += n;
        W.Height += n * W.TileHeight;
    }
    const int32_t top = W.Height - C.Height - bottom;
    parts.frame->SetElement(W, false);
    cont->SetElement(C, false);
    cont->SetBounds(C.X, top, cont->Width, cont->Height);
    cont->SetCommand(kTextContinue);
    // Without permission to end the mission, its button is both hidden and disabled, and the
    // remaining one moves to the middle.
    if (ScriptGameState.end_the_mission_allowed) {
        end->SetElement(E, false);
        end->SetBounds(E.X, top, end->Width, end->Height);
        end->SetCommand(kTextEndMission);
    } else {
        end->Hide();
        end->Enabled = false;
        cont->SetBounds((parts.frame->Width - cont->Width) / 2, top, cont->Width, cont->Height);
    }
    form->SetBounds(form->Left, form->Top, parts.frame->Width, parts.frame->Height);
    form->CenterInGameArea();
    form->BackColor = -1;
    platform::ShowSystemCursor(false);
    // The hook runs before this function returns, so the dialog's controls still exist and the old
    // focus is not yet restored while it works.
    if (RunDialogModal(form) == kTextEndMission && EndTheMissionRaised != nullptr) EndTheMissionRaised();
}

TRestartHooks RestartHooks;

bool RestartProgram(platform::TChildProcess& child) { return child.Start(RestartHooks.Program, {"skip"}); }

void RestartProgramPrompt(const std::string& /*pakName*/) {
    // Goes on only for index 1, the second answer of the list. Escape is not allowed with these
    // two answers, so a choice has to be made.
    if (ShowQueryDialog(TextById(kTextDiscPrompt), Answers485_486, false) != 1) return;
    platform::TChildProcess child;
    RestartProgram(child);
    // The hook, if set, receives the child process and decides how this program ends. Otherwise
    // _Exit leaves at once, without running destructors or exit handlers.
    if (RestartHooks.End != nullptr) RestartHooks.End(child);
    else std::_Exit(0);
}

void InstallRestartPrompt() { PakNotFoundHook = RestartProgramPrompt; }

} // namespace korv::gameui
