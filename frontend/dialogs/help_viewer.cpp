/*
 * Shows the help's numbered topics as a tree and the chosen topic's page beside it, drawn into one
 * surface that a scroll bar moves. Topics holds the text and each topic's expanded flag, and
 * FillTree rebuilds the list's rows from those flags. A selected row, a clicked link and the back
 * and forward buttons all lead to ShowKey, which lays out the page, draws it and hands the link
 * rectangles to the box for its hit test. FormShow must place the controls and fetch the fonts
 * before the first page is drawn, because the layout measures with both.
 */
#include "frontend/dialogs/help_viewer.h"

#include <algorithm>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/lang.h"
#include "core/log.h"
#include "gameui/game_screen.h"
#include "gameui/session_link.h"
#include "graphics/font.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/skinned/markup_text.h"

namespace korv::frontend {

THelpForm* HelpForm = nullptr;

namespace {

constexpr const char* kTemplate = "Help";
constexpr const char* kHelpFile = "Interface\\Help\\Help.wri";

std::u16string Number(int64_t v) { return Cp1252ToUtf16(std::to_string(v)); }

// The row's key: its plain text up to its first ". " ("1.2. Title" gives "1.2.").
std::u16string RowKey(const std::u16string& plain) {
    const size_t dot = plain.find(u". ");
    return dot == std::u16string::npos ? plain : plain.substr(0, dot + 1);
}

// The counterpart of RowKey: it skips the full stop and the space, so "1.2. Title" gives "Title".
// Plain text without ". " comes back whole from both functions.
std::u16string RowTitle(const std::u16string& plain) {
    const size_t dot = plain.find(u". ");
    return dot == std::u16string::npos ? plain : plain.substr(dot + 2);
}

} // namespace

// Measures for the layout with the form's own fonts and pictures. ShowKey draws from the same
// fonts and surfaces, so the places computed fit what is drawn.
class THelpPictures : public THelpMetrics {
public:
    explicit THelpPictures(THelpForm& f) : f_(f) {}
    int32_t TextWidth(int32_t font, const std::u16string& text) override {
        // Slot 0 of Fonts is unused, so the number is clamped to 1 to 6. Without a font a
        // character counts as 8 wide: "abc" measures 24.
        const TDXFont* fn = f_.Fonts[static_cast<size_t>(std::clamp(font, 1, 6))];
        return fn ? fn->TextWidth(text) : 8 * static_cast<int32_t>(text.size());
    }
    int32_t FontHeight(int32_t font) override {
        const TDXFont* fn = f_.Fonts[static_cast<size_t>(std::clamp(font, 1, 6))];
        return fn ? fn->LineHeight() : 12;
    }
    bool PictureSize(const std::string& file, int32_t& w, int32_t& h) override {
        TSurf* s = Picture(file);
        if (s == nullptr) return false;
        w = s->width, h = s->height;
        return true;
    }
    // Returns a picture from the form's cache and loads it at the first request. The map owns the
    // surface, so callers must not delete it.
    TSurf* Picture(const std::string& file) {
        auto it = f_.pictures_.find(file);
        if (it == f_.pictures_.end()) {
            std::unique_ptr<TSurf> s;
            if (DataFileExists("Interface\\" + file)) {
                s = std::make_unique<TSurf>("Help " + file);
                s->SetImageFile(file);
                if (!s->Activate()) s.reset();
            }
            // A missing or failed picture is stored as null too, so later pages that name it don't
            // try the file again.
            it = f_.pictures_.emplace(file, std::move(s)).first;
        }
        return it->second.get();
    }

private:
    THelpForm& f_;
};

void THelpBox::Init() {
    TDXControl::Init();
    Page = Make<TDXImage>(this, 0, 0, Width, Height, u"Plocha Img");
    Page->EnableScrollBars(true, false);
    // The callback is set only after EnableScrollBars, as it needs the bar to exist.
    Page->VerticalBar->OnChange = [this](TDXControl*) {
        Page->Invalidate();
        if (Parent) Parent->Invalidate();
    };
}

// Returns true for every event, used or not. Link rectangles are in page coordinates, so the bar's
// position is added to the click's y: a click at 30 with the bar at 200 is tested at 230.
bool THelpBox::HandleEvent(uievent& event) {
    if (event.Kind == EvLeftDown) {
        SetFocus(this);
        const int32_t x = event.X, y = event.Y + (Page->VerticalBar ? Page->VerticalBar->Position : 0);
        for (const THelpLink& l : Links)
            if (x >= l.x && y >= l.y && x < l.x + l.width && y < l.y + l.height) {
                // The jump can replace Links, and l with it, through ShowKey. The target is
                // therefore passed by value and the loop is left at once.
                if (Owner) Owner->GoToTopic(l.target);
                return true;
            }
    } else if (event.Kind == EvKeyDown && Owner != nullptr) {
        TDXImageScrollBar* bar = Page->VerticalBar;
        const int32_t line = Owner->LineHeight + 2;
        // Keys 33 and 34 move by the height of the visible page, 38 and 40 by one text line plus
        // 2.
        switch (event.Key) {
        case 27: Owner->Command(kHelpDone); break;
        case 33: bar->SetPosition(bar->Position - Page->Height); break;
        case 34: bar->SetPosition(bar->Position + Page->Height); break;
        case 38: bar->SetPosition(bar->Position - line); break;
        case 40: bar->SetPosition(bar->Position + line); break;
        default: break;
        }
    }
    return true;
}

// Defined here because the header only declares TSurf, and destroying the unique_ptrs in pictures_
// needs the complete type.
THelpForm::~THelpForm() = default;

// A file that can't be read is only logged, and Topics is loaded from whatever lines holds. The
// list isn't rebuilt here, so FillTree must follow, as it does in FormCreate.
void THelpForm::LoadHelpFile() {
    TUnicodeStringList lines;
    try {
        lines.LoadFromFile(LocalizeDataName(kHelpFile));
    } catch (const std::exception& e) {
        DebugLog(1, std::string("No help: ") + e.what());
    }
    std::vector<std::u16string> all;
    for (int32_t i = 0; i < lines.Count(); ++i) all.push_back(lines.Get(i));
    Topics.Load(all);
}

// The controls start without real places, which FormShow takes from the templates. LayoutKind is
// set to -1 so that the first show does this.
void THelpForm::FormCreate() {
    ScreenMode = 1;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Help:|wind");
    List = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Help listbox:|tree");
    List->OnDblClick = [this](TDXControl*) { Toggle(); };
    List->OnSelect = [this](TDXControl*) { ShowPage(); };
    List->OnCancel = [this](TDXControl*) { Command(kHelpDone); };
    // One number serves as both the caption's text id and the button's command.
    const auto button = [this](int32_t id, const char16_t* suffix) {
        auto* b = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Help:|" + TextById(id) + suffix);
        b->SetCommand(id);
        return b;
    };
    BackButton = button(kHelpBack, u"$2");
    ForwardButton = button(kHelpForward, u"$3");
    DoneButton = button(kHelpDone, u"$1");
    DoneButton->Cancel = true;
    Box = Make<THelpBox>(this, 0, 0, 100, 100, u"Plocha");
    Box->Owner = this;
    LoadHelpFile();
    FillTree();
    LayoutKind = -1;
}

// Adds the rows depth first and goes below a topic only when it is expanded. The indent grows by
// 20 for each level after the first: "1.2." gets 20 and "1.2.3." gets 40.
void THelpForm::FillTree(const std::u16string& prefix) {
    for (const std::u16string& key : Topics.Children(prefix)) {
        const THelpTopic* t = Topics.Find(key);
        const int32_t indent = 20 * (KeyLevel(key) - 1);
        List->Items.Add(u"{" + key + u"} #" + Number(indent) + u" " + t->title);
        if (t->expanded) FillTree(key);
    }
}

void THelpForm::FillTree() {
    List->Items.Clear();
    FillTree(u"");
    List->UpdateSelection();
    List->Realign();
}

// Opens or closes the selected branch; a leaf or an unknown key changes nothing. FillTree replaces
// all rows, so the selected one is found again by its plain text.
void THelpForm::Toggle() {
    if (List->ItemIndex < 0 || List->ItemIndex >= List->Items.Count()) return;
    const std::u16string plain = MarkupPlainText(List->Items.Get(List->ItemIndex));
    THelpTopic* t = Topics.Find(RowKey(plain));
    if (t == nullptr || t->leaf) return;
    t->expanded = !t->expanded;
    FillTree();
    for (int32_t i = 0; i < List->Items.Count(); ++i)
        if (MarkupPlainText(List->Items.Get(i)) == plain) List->ItemIndex = i;
    List->UpdateSelection();
}

// Places the controls again only when InterfaceKind has changed since the last layout, but fetches
// the fonts and restarts the history at every show.
void THelpForm::FormShow() {
    if (InterfaceKind != LayoutKind) {
        OElement e, image, box;
        if (FindTemplateElement(kTemplate, "window", e)) Frame->SetElement(e, true);
        if (FindTemplateElement(kTemplate, "current help", box)) {
            Box->SetBounds(box.X, box.Y, box.Width, box.Height);
            // The page fills the box from its corner, so a click's position in the box is also its
            // position in the visible page.
            Box->Page->SetBounds(0, 0, box.Width, box.Height);
        }
        OElement listPlace;
        if (FindTemplateElement("Help listbox", "window", e)) List->SetElement(e);
        if (FindTemplateElement(kTemplate, "listbox", listPlace)) List->Left = listPlace.X, List->Top = listPlace.Y;
        DoneButton->SetLook(kTemplate, "done", TextById(kHelpDone));
        BackButton->SetLook(kTemplate, "back", TextById(kHelpBack));
        ForwardButton->SetLook(kTemplate, "forward", TextById(kHelpForward));
        DoneButton->SetCommand(kHelpDone), BackButton->SetCommand(kHelpBack), ForwardButton->SetCommand(kHelpForward);
        // The form takes its size from the frame, so this must come after the frame's element is
        // set.
        SetBounds(0, 0, Frame->Width, Frame->Height);
        CenterOnScreen();
        LayoutKind = InterfaceKind;
    }
    // The order must match the font numbers of THelpMetrics; the loop starts at 1 and never reads
    // entry 0.
    const char* entries[7] = {"", "Help normal text", "Help nadpis text", "Help target text",
                              "Help bold text", "Help italic text", "Help caption text"};
    // Ends as the height of the tallest font found, or 0 when there is none.
    LineHeight = 0;
    for (int32_t i = 1; i <= 6; ++i) {
        int32_t colour = 0;
        Fonts[i] = GetUIColorFont(entries[i], colour);
        Colours[i] = static_cast<uint32_t>(colour);
        if (Fonts[i]) LineHeight = std::max(LineHeight, Fonts[i]->LineHeight());
    }
    // With ShownKey left as it was, ShowKey would return early for the same topic and keep a page
    // drawn with the old fonts.
    ShownKey.clear();
    History.clear();
    HistoryPos = -1;
    BackButton->Hide();
    ForwardButton->Hide();
    if (List->ItemIndex < 0 && List->Items.Count() > 0) List->ItemIndex = 0, List->UpdateSelection();
    ShowPage();
    // Noted once at opening: Update runs the game only if it was already running then.
    GameWasRunning = gameui::GameScreen != nullptr && gameui::Session().GameRunning();
}

void THelpForm::ShowPage() {
    if (List->ItemIndex < 0 || List->ItemIndex >= List->Items.Count()) return;
    ShowKey(RowKey(MarkupPlainText(List->Items.Get(List->ItemIndex))));
}

// Does nothing for the page already shown or for an unknown key. Otherwise the layout first yields
// the page's size, then the surface is sized to it and the items are drawn.
void THelpForm::ShowKey(const std::u16string& key) {
    if (key == ShownKey || Topics.Find(key) == nullptr) return;
    OElement image, box;
    FindTemplateElement(kTemplate, "listbox image", image);
    FindTemplateElement(kTemplate, "current help", box);
    THelpPageFrame f;
    // The page's margins are the distance between the two template places: an image at x 30 and a
    // box at x 20 give a left margin of 10.
    f.left = std::abs(image.X - box.X);
    f.top = std::abs(image.Y - box.Y);
    f.lineWidth = image.Width > 0 ? image.Width : Box->Width - 40;
    f.lineHeight = LineHeight;
    f.gapWidth = Fonts[1] ? Fonts[1]->TextWidth(u"M") : 10;
    f.selectedKey = key;
    THelpPictures metrics(*this);
    const THelpPage page = LayoutHelpPage(Topics.PageText(key), f, metrics);
    TSurf* s = Box->Page->Picture;
    // The surface is never smaller than the box: in a box 400 high, a page of 300 gets 400 and one
    // of 900 keeps 900.
    const int32_t w = std::max(page.width, Box->Width), h = std::max(page.height, Box->Height);
    s->SetImageFile("");
    s->SetSize(w, h, true);
    s->colorKey = 0;
    if (s->Activate()) {
        s->FillRect(0, 0, w, h, 0x000001);
        for (const THelpItem& item : page.items) {
            if (item.picture) {
                TSurf* pic = metrics.Picture(item.file);
                // A picture that would cross the right or bottom edge is left out whole, not
                // clipped: at x 350 with width 100 it is skipped on a surface 400 wide.
                if (pic == nullptr || item.x + pic->width > w || item.y + pic->height > h) continue;
                // Set before each drawing, because one cached surface can serve items with
                // different colour keys.
                pic->SetColorKey(item.colorKey);
                s->DrawSurf(item.x, item.y, pic, 0, 0, pic->width, pic->height, 0);
                continue;
            }
            // The lock is held for one text run only, so DrawSurf above runs with it released. A
            // failed lock loses just this run.
            if (!s->Lock()) continue;
            s->font = Fonts[static_cast<size_t>(std::clamp(item.font, 1, 6))];
            s->TextRect(item.x, item.y, w, h, item.link ? 640u : 128u, item.text,
                        Colours[static_cast<size_t>(std::clamp(item.font, 1, 6))], -1, 0);
            s->Unlock();
        }
    }
    Box->Links = page.links;
    Box->Page->Loaded = true;
    Box->Page->Realign();
    // A page without a selected heading has scrollTo -1 and starts at the top.
    if (Box->Page->VerticalBar) Box->Page->VerticalBar->SetPosition(page.scrollTo > 0 ? page.scrollTo : 0);
    ShownKey = key;
    // Back and forward clear Navigating, so their pages aren't added again. A new page goes to the
    // end and entries after the current position stay: at A in A, B, C, choosing D gives A, B, C,
    // D with position 3.
    if (Navigating && (History.empty() || History.back() != key)) {
        ForwardButton->Hide();
        if (!History.empty()) BackButton->Show();
        History.push_back(key);
        HistoryPos = static_cast<int32_t>(History.size()) - 1;
    }
    Invalidate();
}

// Tries the key's prefixes from the top and keeps the deepest one found. If "1.2.9." is missing
// but "1.2." exists, the target is "1.2.". Trailing spaces are dropped first, and "0." is ignored.
void THelpForm::GoToTopic(std::u16string key) {
    while (!key.empty() && key.back() == u' ') key.pop_back();
    if (key == u"0." || key.empty()) return;
    std::u16string target;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] != u'.') continue;
        const std::u16string prefix = key.substr(0, i + 1);
        THelpTopic* t = Topics.Find(prefix);
        if (t == nullptr) break;
        target = prefix;
        // Ancestors must be expanded before FillTree, or the target would have no row to select.
        if (prefix != key) t->expanded = true;
    }
    if (target.empty()) return;
    FillTree();
    const std::u16string title = Topics.Find(target)->title;
    for (int32_t i = 0; i < List->Items.Count(); ++i)
        if (RowTitle(MarkupPlainText(List->Items.Get(i))) == title && RowKey(MarkupPlainText(List->Items.Get(i))) == target)
            List->ItemIndex = i;
    List->UpdateSelection();
    // If the selection has already shown this page, ShowKey returns at once.
    ShowKey(target);
}

void THelpForm::Command(int32_t id) {
    if (id == kHelpDone) {
        ModalResult = kHelpDone;
    } else if (id == kHelpBack && HistoryPos > 0) {
        // The position moves first and the page follows. With three pages seen and position 2, one
        // step back shows page 1 and offers forward; the next reaches 0 and hides the back button.
        --HistoryPos;
        Navigating = false;
        GoToTopic(History[static_cast<size_t>(HistoryPos)]);
        Navigating = true;
        if (HistoryPos == 0) BackButton->Hide();
        ForwardButton->Show();
    } else if (id == kHelpForward && HistoryPos + 1 < static_cast<int32_t>(History.size())) {
        ++HistoryPos;
        Navigating = false;
        GoToTopic(History[static_cast<size_t>(HistoryPos)]);
        Navigating = true;
        if (HistoryPos + 1 == static_cast<int32_t>(History.size())) ForwardButton->Hide();
        BackButton->Show();
    }
}

// Keeps a running game going while the help is open over it; without one there is nothing to do.
void THelpForm::Update() {
    if (!GameWasRunning) return;
    gameui::RunGameScreenUpdate();
    // The game ended behind the help: the game screen's return takes over.
    if (!gameui::Session().GameRunning()) ModalResult = 1;
}

void THelpForm::Paint() { Canvas->FillRect(0, 0, Width, Height, 0); }

// The form is made at the first call and reused afterwards, so the loaded topics, the expanded
// branches and the picture cache last from one show to the next.
THelpForm* CreateHelpForm() {
    if (HelpForm == nullptr) HelpForm = TDXControl::Make<THelpForm>(Desktop, 0, 0, 0, 0, u"HelpForm");
    return HelpForm;
}

int32_t ShowHelp() { return CreateHelpForm()->ShowModal(); }

} // namespace korv::frontend
