/*
 * Turns a layout file into controls on the page panel. LoadLayout fetches the file through source_
 * and passes its sections to CreateControl, which makes a control of the named kind and feeds the
 * remaining lines to SetProperty in file order. controls_ and rawTexts_ grow together, so one
 * index serves both, and RetranslatePage relies on that to resolve captions again after a language
 * switch. The controls come from panel_.Create and are not freed here, so the panel has to outlive
 * the page's use of them.
 */
#include "installer/wizard/controlparser.h"

#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// Folds the ASCII letters alone, whatever the locale: "TLabel" becomes "tlabel", while accented
// code page bytes stay as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// The first "=" divides the line, so a value may hold more of them: "text=a=b" gives "text" and
// "a=b". Without one the whole line is the key and the value is empty.
void SplitAtEquals(const std::string& line, std::string& key, std::string& value) {
    const size_t at = line.find('=');
    if (at == std::string::npos) {
        key = line;
        value.clear();
        return;
    }
    key = line.substr(0, at);
    value = line.substr(at + 1);
}

// Expects the word in lower case already. An unknown word leaves kind unset, so the result must be
// tested before kind is read.
bool KindFromType(const std::string& type, TLayoutKind& kind) {
    static const struct {
        const char* word;
        TLayoutKind kind;
    } kTypes[] = {
        {"tlabel", TLayoutKind::Label},     {"tedit", TLayoutKind::Edit},   {"tshelltreeview", TLayoutKind::ShellTree},
        {"tbutton", TLayoutKind::Button},   {"timage", TLayoutKind::Image}, {"tpanel", TLayoutKind::Panel},
        {"tbevel", TLayoutKind::Bevel},     {"tmemo", TLayoutKind::Memo},   {"trichedit", TLayoutKind::RichEdit},
        {"tprogressbar", TLayoutKind::Gauge},
    };
    for (const auto& t : kTypes)
        if (type == t.word) {
            kind = t.kind;
            return true;
        }
    return false;
}

bool HasFont(TLayoutKind k) {
    return k == TLayoutKind::Label || k == TLayoutKind::Edit || k == TLayoutKind::Panel || k == TLayoutKind::Memo ||
           k == TLayoutKind::RichEdit;
}

// The panel shows 8-bit text: what the code page cannot hold becomes '?'.
std::u16string AsPanelText(const std::u16string& text) {
    return platform::Cp1252ToUtf16(platform::Utf16ToCp1252(text));
}

// Brings line ends to a single CR, the same break that "<BR>" becomes in memo texts. The CR of a
// CR LF pair is skipped and its LF turned into CR: "a\r\nb\nc" ends as "a\rb\rc".
std::u16string PlainTextLines(const std::vector<uint8_t>& bytes) {
    std::u16string text = platform::Cp1252ToUtf16(std::string(bytes.begin(), bytes.end()));
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
    }
    return out;
}

void Box(const std::string& caption, const std::string& text) {
    platform::ShowMessageBox(caption, text, platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                             platform::TMsgAnswer::Ok);
}

} // namespace

bool PageTypeFromWord(const std::string& word, uint8_t& type) {
    static const char* const kWords[] = {"welcome", "changelog", "installdir", "patch",
                                         "patching", "finish",  "mainlayout", "uninstall"};
    const std::string lower = Lower(word);
    // The index is the page type itself, so kWords must keep the order of TPageType: "patch"
    // stands at 3, which is kPagePatch. A new type needs its word at the same place and a higher
    // bound here.
    for (uint8_t i = 0; i < 8; ++i)
        if (lower == kWords[i]) {
            type = i;
            return true;
        }
    return false;
}

void TControlParser::LoadLayout(const std::string& name) {
    std::vector<uint8_t> content;
    if (!source_ || !source_(name, content)) {
        Box("Missing File", "Error File Missing: |" + name + "|");
        return;
    }
    TStringList lines;
    SplitLayoutText(content, lines);
    ForEachSection(lines, [this](const TStringList& section) { CreateControl(section); });
}

void TControlParser::CreateControl(const TStringList& section) {
    std::string key, type;
    // Whatever stands before the first "=" is not looked at (a line without
    // one is all type).
    SplitAtEquals(section.Get(1), key, type);
    if (section.Get(1).find('=') == std::string::npos)
        type = section.Get(1);
    TLayoutKind kind;
    // An unknown type skips the whole section before anything is stored, so neither list gets an
    // entry for it.
    if (!KindFromType(Lower(type), kind))
        return;
    const std::string header = section.Get(0);
    // Cuts the brackets off: "[Label1]" has 8 characters, and 6 from position 1 give "Label1". A
    // header shorter than two characters gives an empty name.
    const std::string name = header.size() >= 2 ? header.substr(1, header.size() - 2) : std::string();
    TLayoutControl* control = panel_.Create(kind, name);
    // A button shows its section name, since SetProperty takes no caption or text for buttons;
    // RetranslatePage leaves it alone too.
    if (kind == TLayoutKind::Button)
        control->Text = platform::Cp1252ToUtf16(name);
    // The frame is on unless a "border" line says otherwise, which SetProperty accepts for memos
    // and rich edits but not for edits.
    if (kind == TLayoutKind::Edit || kind == TLayoutKind::Memo || kind == TLayoutKind::RichEdit)
        control->Border = true;
    controls_.push_back(control);
    // Added even for kinds without a caption, to keep the indexes of both lists equal. The list
    // does not grow again in the loop below, so the reference handed to SetProperty stays valid.
    rawTexts_.emplace_back();
    const size_t slot = rawTexts_.size() - 1;
    for (size_t i = 2; i < section.Count(); ++i) {
        std::string k, v;
        if (section.Get(i).find('=') == std::string::npos)
            continue;
        SplitAtEquals(section.Get(i), k, v);
        SetProperty(k, v, rawTexts_[slot], *control);
    }
}

// Applies one line to the control. A key that is unknown or does not belong to the control's kind
// changes nothing, and when a plain value is repeated the later line wins.
void TControlParser::SetProperty(const std::string& rawKey, const std::string& value, std::u16string& rawText,
                                 TLayoutControl& c) {
    const std::string key = Lower(rawKey);
    const TLayoutKind k = c.Kind;
    if (key == "left")
        c.Left = LayoutInteger(value);
    else if (key == "top")
        c.Top = LayoutInteger(value);
    else if (key == "width")
        c.Width = LayoutInteger(value);
    else if (key == "height")
        c.Height = LayoutInteger(value);
    else if (key == "enabled")
        c.Enabled = LayoutFlag(value);
    else if ((key == "caption" && (k == TLayoutKind::Label || k == TLayoutKind::Panel)) ||
             (key == "text" && k == TLayoutKind::Edit)) {
        // The unresolved text is kept beside the shown one, because a language switch has to start
        // again from the raw form.
        rawText = platform::Cp1252ToUtf16(value);
        const std::u16string shown = ResolveSetupText(rawText);
        c.Text = k == TLayoutKind::Panel ? AsPanelText(shown) : shown;
    } else if (key == "text" && (k == TLayoutKind::Memo || k == TLayoutKind::RichEdit))
        c.Text = ReplaceAllNoCase(platform::Cp1252ToUtf16(value), u"<BR>", u"\r");
    else if (HasFont(k) && key == "fontface")
        c.Font.Face = value;
    else if (HasFont(k) && key == "fontsize")
        c.Font.Size = LayoutInteger(value);
    else if (HasFont(k) && key == "fontcolour") {
        c.Font.OwnFont = true;
        c.Font.Colour = static_cast<uint32_t>(LayoutInteger(value));
    } else if (HasFont(k) && key == "fontbold")
        c.Font.Bold = LayoutFlag(value);
    else if (key == "autosize" && (k == TLayoutKind::Label || k == TLayoutKind::Edit))
        c.AutoSize = LayoutFlag(value);
    else if (key == "wordwrap" && k == TLayoutKind::Label)
        c.WordWrap = LayoutFlag(value);
    else if (key == "transparent" && (k == TLayoutKind::Label || k == TLayoutKind::Image))
        c.Transparent = LayoutFlag(value);
    else if (key == "border" && (k == TLayoutKind::Memo || k == TLayoutKind::RichEdit))
        c.Border = LayoutFlag(value);
    else if (key == "file" && k == TLayoutKind::RichEdit) {
        // The entry name may itself hold language strings, so it is resolved first. That happens
        // at load time; RetranslatePage does not fetch another file.
        const std::string entry = platform::Utf16ToCp1252(ApplyLanguageStrings(platform::Cp1252ToUtf16(value)));
        std::vector<uint8_t> content;
        if (!source_ || !source_(entry, content)) {
            Box("Rich Edit Error", "Error: File \"" + entry + "\" Missing");
            return;
        }
        // Loaded from memory: no file of the payload goes to the temporary folder.
        c.Text = PlainTextLines(content);
    } else if (key == "file" && k == TLayoutKind::Image) {
        std::vector<uint8_t> content;
        // A picture that is missing or cannot be read leaves the control's picture unchanged and
        // shows no box, unlike a missing rich edit file.
        if (source_ && source_(value, content)) {
            TSetupPicture picture;
            if (LoadSetupPicture(value, content.data(), content.size(), picture))
                c.Picture = std::move(picture);
        }
    } else if (key == "forecolour" && k == TLayoutKind::Gauge)
        c.ForeColour = static_cast<uint32_t>(LayoutInteger(value));
    else if (key == "backcolour" && k == TLayoutKind::Gauge)
        c.BackColour = static_cast<uint32_t>(LayoutInteger(value));
    else if (key == "stretch" && k == TLayoutKind::Image)
        c.Stretch = LayoutFlag(value);
    else if (key == "center" && k == TLayoutKind::Image)
        c.Center = LayoutFlag(value);
    else if (key == "tile" && k == TLayoutKind::Image) {
        // Works on the picture and size set so far, so "file", "width" and "height" must stand
        // before "tile" in the section.
        if (LayoutFlag(value) && !c.Picture.Empty())
            TilePicture(c.Picture, c.Width, c.Height);
    }
}

// Hiding changes visibility alone: the controls and their texts stay, and ShowPageControls brings
// them back without reading the layout again.
void TControlParser::HidePage() {
    for (TLayoutControl* c : controls_)
        c->Visible = false;
}

void TControlParser::ShowPageControls() {
    for (TLayoutControl* c : controls_)
        c->Visible = true;
}

// Goes back to the raw texts, not the shown ones, where the language strings have already been
// replaced.
void TControlParser::RetranslatePage() {
    for (size_t i = 0; i < controls_.size(); ++i) {
        TLayoutControl* c = controls_[i];
        if (c->Kind == TLayoutKind::Label)
            c->Text = ResolveSetupText(rawTexts_[i]);
        else if (c->Kind == TLayoutKind::Panel)
            c->Text = AsPanelText(ResolveSetupText(rawTexts_[i]));
    }
}

} // namespace korv::setup
