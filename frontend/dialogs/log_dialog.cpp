/*
 * Shows the game's message log as coloured rows in a window over the map, with three check boxes
 * that hide kinds of entries. Refill writes each entry's index in braces at the start of its rows,
 * and OpenEntry reads it back to act on the chosen entry. Layout must run before Refill, because
 * it supplies the font, the text width and the colours. Update watches the log's length and
 * refills the list when it changes.
 */
#include "frontend/dialogs/log_dialog.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/panels/message_log.h"
#include "gameui/selection/selection.h"
#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "view/hex_geometry.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::frontend {

namespace {

constexpr int32_t kOk = 485;
// A colon ends a speaker's name only among the first 39 characters; a later one is ordinary text.
constexpr size_t kSpeakerColumns = 39;

std::u16string Number(int64_t v) { return Cp1252ToUtf16(std::to_string(v)); }

// The view and the selection as the log's entries move them.
class TScreenLogActions : public gameui::TLogEntryActions {
public:
    void ShowHint(const std::u16string& text) override { gameui::ShowQueryDialog(text, gameui::Answers485, true); }
    // Half the view is taken off the hex's screen position: x 1000 in a view 800 wide gives a left
    // edge of 600. The clamp comes last, as the result may lie beyond the map's edge.
    void CentreOn(int32_t x, int32_t y) override {
        const TPoint32 p = HexToScreen(x, y);
        ViewLeft = p.x - ViewWidth / 2;
        ViewTop = p.y - ViewHeight / 2;
        ClampViewToMap();
    }
    void SelectOnly(tjednotka* unit) override {
        // The old selection is dropped first, so that the unit ends up selected alone.
        korv::DeselectAll();
        korv::SelectUnit(unit, 1);
    }
};

} // namespace

// Any width other than 640 and 800 uses the "1024_" templates, 1280 included.
std::string LogResolutionPrefix(int32_t w) { return w == 640 ? "640_" : w == 800 ? "800_" : "1024_"; }

// Fills rows character by character up to the limit and prefers to break after the last space.
// Once a speaker is found, later rows start with an indent code that puts them under the speaker's
// words. At 10 for each character and limit 90, "Al: one two" gives "Al: one " first, and the next
// row starts as "#40 t". Empty text gives no rows.
std::vector<std::u16string> WrapLogEntry(const std::u16string& text, int32_t limit,
                                         const std::function<int32_t(const std::u16string&)>& width) {
    std::vector<std::u16string> rows;
    std::u16string row, code;
    // breakAt is the position just after the row's last space, and speakerBreak the one just after
    // the space that follows the speaker's colon.
    size_t breakAt = std::u16string::npos, speakerBreak = std::u16string::npos;
    bool speaker = false, first = true;
    int32_t indent = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u' ') {
            // Spaces are added without a width test, so they stay at the end of a row and the next
            // row starts with a word.
            row += ch;
            breakAt = row.size();
            if (speaker && first && speakerBreak == std::u16string::npos && i > 0 && text[i - 1] == u':')
                speakerBreak = breakAt;
            continue;
        }
        if (ch == u':' && !speaker && i < kSpeakerColumns) {
            row += ch;
            speaker = true;
            indent = width(row) + width(u" ");
            code = u"#" + Number(indent) + u" ";
            continue;
        }
        // Later rows lose the indent from their room, since their text starts that far to the
        // right.
        const int32_t room = first ? limit : limit - indent;
        if (width(row + ch) < room) {
            row += ch;
            continue;
        }
        std::u16string rest;
        // Breaking right after the speaker would leave the name alone in its row, so the word
        // itself is cut there.
        const bool cut = breakAt == std::u16string::npos || (first && breakAt == speakerBreak);
        if (cut) {
            if (!row.empty()) {
                // The last character moves down with the new one: when "Al: abcd" has no room for
                // "e", the rows become "Al: abc" and "#40 de".
                rest = row.substr(row.size() - 1);
                row.pop_back();
            }
        } else {
            rest = row.substr(breakAt);
            row.resize(breakAt);
        }
        // A row of only the continuation code makes no progress: it stays.
        if (!row.empty() && row != code) rows.push_back(row);
        row = code + rest + ch;
        breakAt = std::u16string::npos;
        first = false;
    }
    if (!row.empty() && row != code) rows.push_back(row);
    return rows;
}

// Makes the controls without places and puts the resolution prefix into their names. Layout uses
// the same prefix to find the templates.
void TLogForm::FormCreate() {
    Prefix = LogResolutionPrefix(ScreenWidth);
    const std::u16string p = Cp1252ToUtf16(Prefix);
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, p + u"Log:|wind");
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, p + u"Log:|$BtOk");
    OkButton->SetCommand(kOk);
    OkButton->Cancel = true;
    static constexpr int32_t kTexts[3] = {709, 710, 711};
    const char16_t* suffixes[3] = {u"$Ch1", u"$Ch2", u"$Ch3"};
    for (int32_t i = 0; i < 3; ++i) {
        HideBoxes[i] = TDXImageCheckbox::Create(this, 0, 0, 0, 0, p + u"Log:|", TextById(kTexts[i]), suffixes[i]);
        HideBoxes[i]->OnChange = [this](TDXControl*) { Refill(); };
    }
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, p + u"Loglistbox:|Loglistbox");
    List->OnDblClick = [this](TDXControl*) { OpenEntry(); };
    // The list takes no focus by click or tab; HandleEvent passes the movement keys to it instead.
    List->NoFocusOnClick = true;
    List->TabStop = false;
}

void TLogForm::Layout() {
    const std::string t = Prefix + "Log";
    OElement e;
    Frame->TemplateName = t;
    if (FindTemplateElement(t, "window", e)) Frame->SetElement(e, true);
    OkButton->SetLook(t, "ok", TextById(kOk));
    OkButton->SetCommand(kOk);
    const char* hides[3] = {"hide1", "hide2", "hide3"};
    static constexpr int32_t kTexts[3] = {709, 710, 711};
    for (int32_t i = 0; i < 3; ++i) {
        HideBoxes[i]->TemplateName = t;
        if (FindTemplateElement(t, hides[i], e)) HideBoxes[i]->SetElement(e, true);
        HideBoxes[i]->SetCaption(TextById(kTexts[i]));
    }
    // Refill picks colours by position: 0 for dialogues, 1 for messages, 2 for hints, and 3 to 5
    // for kinds 8 to 10.
    const char* colours[6] = {"Log dialogs",       "Log messages",    "Log hints",
                              "Log query", "Log queryanswer", "Log querychoosenanswer"};
    for (int32_t i = 0; i < 6; ++i) Colours[i] = static_cast<uint32_t>(GetUIColor(colours[i]));
    const std::string lt = Prefix + "Loglistbox";
    List->TemplateName = Cp1252ToUtf16(lt);
    FindTemplateElement(lt, "strings", Strings);
    if (FindTemplateElement(lt, "window", e)) List->SetElement(e);
    // The list's place comes from the window's own template, so it is set after SetElement.
    if (FindTemplateElement(t, "box", e)) List->Left = e.X, List->Top = e.Y;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    // FormShow divides this by ScreenWidth to get the kind back: kind 2 at 1024 gives 2048, and
    // 2048 / 1024 is 2. A key of 0 counts as not laid out, so kind 0 is laid out at every show.
    LayoutKey = InterfaceKind * ScreenWidth;
}

void TLogForm::FormShow() {
    if (LayoutKey == 0 || (ScreenWidth != 0 && LayoutKey / ScreenWidth != InterfaceKind)) Layout();
    Refill();
    const tuiparam& place = GetUIParameter("LogForm");
    // An InterfaceKind without a row leaves the window where it is.
    if (InterfaceKind >= 0 && InterfaceKind < static_cast<int32_t>(place.rows.size())) {
        const tuiparamrow& r = place.rows[static_cast<size_t>(InterfaceKind)];
        Left = r.x, Top = r.y;
    }
    OpenedEntry = -1;
}

// Rebuilds the whole list from the log, leaving out empty entries and the hidden kinds.
void TLogForm::Refill() {
    List->Items.Clear();
    int32_t colour = 0;
    const TDXFont* font = GetUIColorFont(Strings.CaptionColor, colour);
    // Without a font every width is 0, so with a positive limit a dialogue stays in one row.
    const auto width = [font](const std::u16string& s) { return font != nullptr ? font->TextWidth(s) : 0; };
    const bool hideDialogues = HideBoxes[0]->Checked, hideMessages = HideBoxes[1]->Checked, hideHints = HideBoxes[2]->Checked;
    const std::vector<gameui::TDialogLog>& log = gameui::MessageLog;
    for (size_t i = 0; i < log.size(); ++i) {
        const gameui::TDialogLog& e = log[i];
        if (e.text.empty()) continue;
        const auto row = [&](uint32_t c, const std::u16string& text) {
            // Entry 12 in colour 255 becomes "{12}#C255 " and its text. Every row of a wrapped
            // entry carries the same index, so any of them opens it.
            List->Items.Add(u"{" + Number(static_cast<int64_t>(i)) + u"}#C" + Number(c) + u" " + text);
        };
        const bool dialogue = e.kind == 0 || (e.kind >= 8 && e.kind <= 10);
        if (dialogue) {
            if (hideDialogues) continue;
            // Kinds 8 to 10 map to Colours 3 to 5: kind 9 takes Colours[4].
            const uint32_t c = e.kind == 0 ? Colours[0] : Colours[3 + (e.kind - 8)];
            for (const std::u16string& r : WrapLogEntry(e.text, Strings.Width, width)) row(c, r);
        } else if (e.kind == 1) {
            if (hideHints) continue;
            // A hint loses its first colon and whatever follows the line holding it: "Tip:
            // look\nmore" becomes "Tip look". One without a colon is kept whole.
            const size_t colon = e.text.find(u':');
            std::u16string text = e.text;
            if (colon != std::u16string::npos) {
                std::u16string after = e.text.substr(colon + 1);
                const size_t end = after.find_first_of(u"\r\n");
                if (end != std::u16string::npos) after.resize(end);
                text = e.text.substr(0, colon) + after;
            }
            row(Colours[2], text);
        } else {
            if (hideMessages) continue;
            row(Colours[1], e.text);
        }
    }
    List->UpdateSelection();
    List->Realign();
    if (List->Items.Count() > 0) {
        // Every refill, also one from a check box, selects the last row and scrolls down to the
        // newest entry.
        List->ItemIndex = List->Items.Count() - 1;
        if (List->ScrollBar) List->ScrollBar->SetPosition(List->ScrollBar->Max);
        List->UpdateSelection();
    }
    // The index of the log's last entry, hidden or not, and -1 for an empty log; Update compares
    // it with the log's size.
    LastShown = static_cast<int32_t>(log.size()) - 1;
    Invalidate();
}

// Reads the entry's index from the digits between the braces. A row of another form leaves
// OpenedEntry at -1 and opens nothing.
void TLogForm::OpenEntry() {
    OpenedEntry = -1;
    if (List->ItemIndex < 0 || List->ItemIndex >= List->Items.Count()) return;
    const std::u16string& row = List->Items.Get(List->ItemIndex);
    const size_t close = row.find(u'}');
    if (row.empty() || row[0] != u'{' || close == std::u16string::npos) return;
    int64_t n = 0;
    for (size_t i = 1; i < close; ++i) {
        if (row[i] < u'0' || row[i] > u'9') return;
        n = n * 10 + (row[i] - u'0');
        // Checked after each digit, so n can't overflow and the cast below keeps its value.
        if (n > INT32_MAX) return;
    }
    OpenedEntry = static_cast<int32_t>(n);
    TScreenLogActions actions;
    gameui::OpenLogEntry(OpenedEntry, actions);
}

void TLogForm::Command(int32_t id) {
    if (id == kOk) Hide();
}

bool TLogForm::HandleEvent(uievent& event) {
    if (event.Kind != EvKeyDown) return TDXForm::HandleEvent(event);
    const int32_t k = event.Key;
    if (k == 13 || k == 27) {
        Hide();
        return true;
    }
    if (k == 33 || k == 34 || (k >= 37 && k <= 40)) {
        TDXControl* const saved = FocusControl;
        // The list is made the focus only for this call; afterwards the focus goes to the form.
        FocusControl = List;
        List->HandleEvent(event);
        FocusControl = this;
        (void)saved;
        return true;
    }
    return false;
}

void TLogForm::Update() {
    if (static_cast<int32_t>(gameui::MessageLog.size()) != LastShown + 1) Refill();
    // The dialog floats over the map view, which is drawn anew every frame.
    Invalidate();
}

// Finds the log window among the game screen's children, or makes it hidden at the first call. The
// name must be the same in the search and in Make, or each call would add another window. Without
// a game screen the result is null, which both callers below check.
TLogForm* GameLogForm() {
    gameui::TGameScreen* screen = gameui::GameScreen;
    if (screen == nullptr) return nullptr;
    for (TDXControl* c : screen->Children)
        if (c->Name == u"LogFrom")
            if (auto* f = dynamic_cast<TLogForm*>(c)) return f;
    auto* f = TDXControl::Make<TLogForm>(screen, 0, 0, 0, 0, u"LogFrom");
    f->Hide();
    return f;
}

void ToggleLogWindow() {
    if (TLogForm* f = GameLogForm()) f->Visible ? f->Hide() : f->Show();
}

void ShowLogWindow() {
    if (TLogForm* f = GameLogForm()) f->Show();
}

} // namespace korv::frontend
