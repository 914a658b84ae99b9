/*
 * Paints the wizard's parts, the language menu, the verification controls and the debug window in
 * software, into 16-bit pixels the caller owns. The public functions each set up a short-lived
 * TPainter over the target, which holds the clip rectangle and letter tightening that its drawing
 * steps share. Layout controls go through one switch on their kind. The folder tree's rows are
 * worked out in one place for painting, and the hit test repeats the same row height and indent,
 * so those must change together.
 */
#include "installer/window/wizardpainter.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "installer/setupglobals.h"

namespace korv::setup {
namespace {

// Windows colours keep blue in the high byte.
uint16_t FromWindowsColour(uint32_t c) {
    // Red sits in the low byte here. $804020 is red 20, green 40, blue 80 in hex, which packs to
    // 0x2210.
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Packs to 5 bits red, 6 green, 5 blue by dropping the low bits: the face colour 212, 208, 200
// becomes 26, 52, 25, or 0xD699.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

const uint16_t kFace = Rgb(212, 208, 200), kLight = Rgb(255, 255, 255), kShadow = Rgb(128, 128, 128),
               kDark = Rgb(64, 64, 64), kWhite = Rgb(255, 255, 255), kBlack = 0, kGrey = Rgb(160, 160, 160),
               kSelect = Rgb(10, 36, 106);

// Draws into borrowed pixels and owns none. The right and bottom clip edges are exclusive, and the
// clip keeps writes inside the target, so callers may pass places that reach past it.
struct TPainter {
    // Declared ahead of the clip fields because their defaults read its size, and members are
    // initialised in order of declaration.
    TPixels f;
    // Clip rectangle.
    int32_t cl = 0, ct = 0, cr = f.Width, cb = f.Height;
    // Pixels added between letters (negative to set a caption tighter).
    int32_t tighten = 0;

    // Replaces the former clip rather than narrowing it, cut to the target. A rectangle wholly
    // outside ends up with its right edge at or before its left, and then nothing is drawn.
    void Clip(int32_t l, int32_t t, int32_t w, int32_t h) {
        cl = std::max(l, 0), ct = std::max(t, 0), cr = std::min(l + w, f.Width), cb = std::min(t + h, f.Height);
    }
    void NoClip() { cl = 0, ct = 0, cr = f.Width, cb = f.Height; }
    void Put(int32_t x, int32_t y, uint16_t c) {
        if (x >= cl && x < cr && y >= ct && y < cb)
            f.Pixels[static_cast<size_t>(y) * f.Pitch + x] = c;
    }
    // The bounds are cut to the clip before the loops, so no pixel needs its own test; a zero or
    // negative size paints nothing.
    void Fill(int32_t l, int32_t t, int32_t w, int32_t h, uint16_t c) {
        for (int32_t y = std::max(t, ct); y < std::min(t + h, cb); ++y)
            for (int32_t x = std::max(l, cl); x < std::min(l + w, cr); ++x)
                f.Pixels[static_cast<size_t>(y) * f.Pitch + x] = c;
    }
    // The bottom and right edges are drawn last and so own the top right and bottom left corner
    // pixels.
    void Frame3D(int32_t l, int32_t t, int32_t w, int32_t h, uint16_t topLeft, uint16_t bottomRight) {
        Fill(l, t, w, 1, topLeft);
        Fill(l, t, 1, h, topLeft);
        Fill(l, t + h - 1, w, 1, bottomRight);
        Fill(l + w - 1, t, 1, h, bottomRight);
    }
    void Glyphs(const TDXFont& font, int32_t x, int32_t y, const std::u16string& text, uint16_t colour) {
        for (char16_t ch : text) {
            // The shape comes from Drawn but the advance below from Slot, so a character without
            // pixels still moves the pen on.
            const TGlyph& g = font.Drawn(ch);
            if (g.pixels)
                for (int32_t gy = 0; gy < g.height; ++gy)
                    for (int32_t gx = 0; gx < g.width; ++gx)
                        if (g.pixels[gy * g.width + gx])
                            Put(x + gx, y + gy, colour);
            x += font.Slot(ch).width + LetterSpacing + tighten;
        }
    }
    // Lines split at CR; wrapped to the width when wrap is set. Returns the height used.
    void Text(const TDXFont& font, int32_t l, int32_t t, int32_t w, const std::u16string& text, uint16_t colour,
              bool wrap, bool centre = false, int32_t boxHeight = 0) {
        std::vector<std::u16string> lines;
        size_t from = 0;
        // The comparison includes the end of the text, so an empty text gives one empty line and
        // "a" followed by CR gives two, "a" and an empty one.
        while (from <= text.size()) {
            size_t end = text.find(u'\r', from);
            if (end == std::u16string::npos)
                end = text.size();
            std::u16string para = text.substr(from, end - from);
            // Dropping LF makes a CR LF pair count as one line break.
            para.erase(std::remove(para.begin(), para.end(), u'\n'), para.end());
            // Wrapping needs the font's widths, so with a font that is not loaded the paragraph
            // stays on one line.
            if (wrap && !para.empty() && font.Loaded()) {
                int32_t widest = 0;
                std::vector<TWrapLine> wl;
                font.WrapText(para, w, widest, &wl);
                // The wrapped lines count their start from 1, hence the minus one.
                for (const TWrapLine& line : wl)
                    lines.push_back(para.substr(line.start - 1, line.length));
            } else {
                lines.push_back(para);
            }
            from = end + 1;
        }
        // The floor of 8 keeps lines apart when a font reports little or no height.
        const int32_t lh = std::max(font.LineHeight(), 8);
        int32_t y = t;
        if (centre && boxHeight > 0)
            y = t + (boxHeight - lh * static_cast<int32_t>(lines.size())) / 2;
        for (const std::u16string& line : lines) {
            const int32_t x = centre ? l + (w - Width(font, line)) / 2 : l;
            Glyphs(font, x, y, line, colour);
            y += lh;
        }
    }
    // Counts the tightening once per letter, the last included, just as Glyphs advances, so
    // centring and drawing agree.
    int32_t Width(const TDXFont& font, const std::u16string& text) const {
        return font.TextWidth(text) + tighten * static_cast<int32_t>(text.size());
    }
    void Picture(const TSetupPicture& p, int32_t l, int32_t t, int32_t w, int32_t h, bool stretch, bool centre) {
        if (p.Empty())
            return;
        // Stretching fills the control's size; otherwise the picture keeps its own size and the
        // clip cuts what sticks out, also when centring gives a negative offset.
        const int32_t dw = stretch ? w : p.Width, dh = stretch ? h : p.Height;
        const int32_t ox = centre && !stretch ? l + (w - p.Width) / 2 : l;
        const int32_t oy = centre && !stretch ? t + (h - p.Height) / 2 : t;
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t x = 0; x < dw; ++x) {
                // Nearest pixel scaling: a picture 50 wide shown 100 wide maps x 99 to 49, so the
                // index stays within the row. The floor of 1 guards the division.
                const int32_t sx = stretch ? x * p.Width / std::max(w, 1) : x;
                const int32_t sy = stretch ? y * p.Height / std::max(h, 1) : y;
                const uint32_t px = p.Pixels[static_cast<size_t>(sy) * p.Width + sx];
                // The top byte is the alpha. There is no blending: from 128 up a pixel is drawn
                // solid, below that the background stays.
                if ((px >> 24) >= 128)
                    Put(ox + x, oy + y, Rgb((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
            }
    }
    // A caption wider than the face takes the fallback font when that one fits.
    void Button(const TDXFont& font, const TWizardButtonPlace& p, const std::u16string& caption, bool enabled,
                bool focused = false, const TDXFont* narrower = nullptr) {
        int32_t shownTighten = 0;
        Clip(p.Left, p.Top, p.Width, p.Height);
        Fill(p.Left, p.Top, p.Width, p.Height, kFace);
        Frame3D(p.Left, p.Top, p.Width, p.Height, kLight, kDark);
        Frame3D(p.Left + 1, p.Top + 1, p.Width - 2, p.Height - 2, kFace, kShadow);
        // The inner clip keeps a caption that is too long from painting over the two edge lines.
        Clip(p.Left + 2, p.Top + 2, p.Width - 4, p.Height - 4);
        // The first of: the button font, then the fallback font, each as it
        // stands and then one pixel tighter per letter, that fits the face;
        // else the narrowest of them.
        const TDXFont* shown = &font;
        int32_t best = INT32_MAX;
        bool fits = false;
        // A missing or unloaded fallback is skipped by the loop condition. If no font is loaded at
        // all, the first one stays chosen.
        for (const TDXFont* f : {&font, narrower})
            for (int32_t t = 0; t >= -1 && !fits && f && f->Loaded(); --t) {
                tighten = t;
                const int32_t w = Width(*f, caption);
                // Leaves 4 pixels free on each side. On a face 75 wide the limit is 67: a caption
                // of 8 letters measuring 72 fails as it stands, but at one pixel less per letter
                // it measures 64 and is taken.
                fits = w <= p.Width - 8;
                if (fits || w < best)
                    best = w, shown = f, shownTighten = t;
            }
        // Text reads the tightening from the painter, so the chosen value is put back for the
        // caption and cleared afterwards, or later text would be set tighter too.
        tighten = shownTighten;
        Text(*shown, p.Left, p.Top, p.Width, caption, enabled ? kBlack : kGrey, false, true, p.Height);
        tighten = 0;
        if (focused)
            Dotted(p.Left + 3, p.Top + 3, p.Width - 6, p.Height - 6);
        NoClip();
    }
    // The focus rectangle: every other pixel of its edge.
    void Dotted(int32_t l, int32_t t, int32_t w, int32_t h) {
        for (int32_t x = 0; x < w; x += 2) {
            Put(l + x, t, kBlack);
            Put(l + x, t + h - 1, kBlack);
        }
        for (int32_t y = 0; y < h; y += 2) {
            Put(l, t + y, kBlack);
            Put(l + w - 1, t + y, kBlack);
        }
    }
};

// The error-code forms make a missing or unreadable folder give an empty or shorter list instead
// of an exception. Directory order is unspecified, so the names are sorted to keep rows in the
// same place from one call to the next.
std::vector<std::string> ChildFolders(const std::string& folder) {
    std::vector<std::string> children;
    std::error_code ec;
    if (!folder.empty())
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec))
                children.push_back(it->path().filename().string());
    std::sort(children.begin(), children.end());
    return children;
}

// Stops at the first sub-folder, which is all a fold box needs to know; an unreadable folder
// counts as having none.
bool HasChildFolders(const std::string& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            return true;
    return false;
}

// Counts slashes to find the row of the selection, with or without a slash at the end: "/" is row
// 0, and both "/usr/local" and "/usr/local/" are row 2, below "/" and "/usr/".
size_t SelectedTreeRow(const TLayoutControl& c) {
    const std::string& f = c.SelectedFolder;
    const size_t slashes = static_cast<size_t>(std::count(f.begin(), f.end(), '/'));
    return f.empty() ? 0 : f.back() == '/' ? slashes - 1 : slashes;
}

int32_t TreeRowHeight(const TDXFont& font) { return std::max(font.LineHeight(), 8) + 2; }
constexpr int32_t kTreeIndent = 14, kTreeBox = 9;

// Each control is clipped to its own rectangle first. The paint state matters just to the control
// flagged as the install edit or the tree; the others are drawn without caret, focus or folds.
void PaintControl(TPainter& p, const TLayoutControl& c, const TWizardFonts& fonts, uint16_t parentText,
                  const TWizardPaintState& state, bool isInstallEdit, bool isTree) {
    const TDXFont& font = fonts.For(c.Font.Size);
    // A control without a font of its own inherits the page's text colour.
    const uint16_t ink = c.Font.OwnFont ? FromWindowsColour(c.Font.Colour) : parentText;
    p.Clip(c.Left, c.Top, c.Width, c.Height);
    switch (c.Kind) {
    case TLayoutKind::Label: p.Text(font, c.Left, c.Top, c.Width, c.Text, c.Enabled ? ink : kGrey, c.WordWrap); break;
    case TLayoutKind::Edit:
        p.Fill(c.Left, c.Top, c.Width, c.Height, kWhite);
        p.Frame3D(c.Left, c.Top, c.Width, c.Height, kShadow, kLight);
    {
        const bool caret = isInstallEdit && state.Focus == TWizardFocus::Edit;
        // The text may have become shorter than the stored caret position, and substr would throw
        // past the end.
        const size_t at = std::min(state.Caret, c.Text.size());
        // Without a caret the text is shown from its start; with one it scrolls so that the caret
        // stays in view.
        const size_t first = caret ? EditFirstShown(font, c.Text, at, c.Width - 6) : 0;
        p.Clip(c.Left + 2, c.Top + 2, c.Width - 4, c.Height - 4);
        p.Text(font, c.Left + 3, c.Top + 3, c.Width - 6, c.Text.substr(first), c.Font.OwnFont ? ink : kBlack, false);
        // The caret is one pixel wide, placed after the width of the letters between the first one
        // shown and the caret.
        if (caret)
            p.Fill(c.Left + 3 + font.TextWidth(c.Text.substr(first, at - first)), c.Top + 2, 1,
                   std::max(font.LineHeight(), 8) + 2, kBlack);
        break;
    }
    case TLayoutKind::Memo:
    case TLayoutKind::RichEdit:
        p.Fill(c.Left, c.Top, c.Width, c.Height, kWhite);
        if (c.Border)
            p.Frame3D(c.Left, c.Top, c.Width, c.Height, kShadow, kLight);
        p.Text(font, c.Left + 3, c.Top + 3, c.Width - 6, c.Text, c.Font.OwnFont ? ink : kBlack, true);
        break;
    case TLayoutKind::Button: p.Button(font, {c.Left, c.Top, c.Width, c.Height}, c.Text, c.Enabled); break;
    case TLayoutKind::Image: p.Picture(c.Picture, c.Left, c.Top, c.Width, c.Height, c.Stretch, c.Center); break;
    case TLayoutKind::Panel:
        p.Fill(c.Left, c.Top, c.Width, c.Height, kFace);
        p.Frame3D(c.Left, c.Top, c.Width, c.Height, kLight, kShadow);
        p.Text(font, c.Left, c.Top, c.Width, c.Text, c.Font.OwnFont ? ink : kBlack, false, true, c.Height);
        break;
    case TLayoutKind::Bevel: p.Frame3D(c.Left, c.Top, c.Width, c.Height, kShadow, kLight); break;
    case TLayoutKind::Gauge: {
        p.Fill(c.Left, c.Top, c.Width, c.Height, FromWindowsColour(c.BackColour));
        // The product is taken in 64 bits so that large positions do not overflow. Width 200 at 30
        // of 120 fills 50 pixels and reads 25%; a maximum of 0 leaves the gauge empty.
        const int32_t filled = c.Maximum > 0 ? static_cast<int32_t>(int64_t{c.Width} *
                                                                    std::clamp(c.Position, 0, c.Maximum) / c.Maximum)
                                             : 0;
        p.Fill(c.Left, c.Top, filled, c.Height, FromWindowsColour(c.ForeColour));
        p.Frame3D(c.Left, c.Top, c.Width, c.Height, kShadow, kLight);
        const int32_t percent = c.Maximum > 0 ? static_cast<int32_t>(int64_t{100} * c.Position / c.Maximum) : 0;
        const std::string t = std::to_string(std::clamp(percent, 0, 100)) + "%";
        p.Text(font, c.Left, c.Top, c.Width, std::u16string(t.begin(), t.end()), kWhite, false, true, c.Height);
        break;
    }
    case TLayoutKind::ShellTree: {
        p.Fill(c.Left, c.Top, c.Width, c.Height, kWhite);
        p.Frame3D(c.Left, c.Top, c.Width, c.Height, kShadow, kLight);
        p.Clip(c.Left + 2, c.Top + 2, c.Width - 4, c.Height - 4);
        const int32_t lh = TreeRowHeight(font);
        int32_t y = c.Top + 3;
        // A tree other than the wizard's own gets a default state, so folds recorded for the one
        // do not close folders in the other.
        const std::vector<TTreeRow> rows = VisibleTreeRows(c, isTree ? state : TWizardPaintState{});
        // The selected folder is the last row of the path, one row per folder on it.
        const size_t lastPathRow = SelectedTreeRow(c);
        for (const TTreeRow& r : rows) {
            // Rows starting below the control would be clipped away anyway, so the loop ends
            // there.
            if (y >= c.Top + c.Height)
                break;
            const int32_t x = c.Left + 4 + r.Depth * kTreeIndent;
            if (r.HasChildren) { // the fold box: minus when open, plus when folded
                const int32_t by = y + (lh - kTreeBox) / 2;
                p.Fill(x, by, kTreeBox, kTreeBox, kWhite);
                p.Frame3D(x, by, kTreeBox, kTreeBox, kShadow, kShadow);
                p.Fill(x + 2, by + kTreeBox / 2, kTreeBox - 4, 1, kBlack);
                // The upright stroke turns the minus drawn above into a plus.
                if (!r.Open)
                    p.Fill(x + kTreeBox / 2, by + 2, 1, kTreeBox - 4, kBlack);
            }
            std::string shown = r.Folder;
            // Folder rows end in a slash. "/usr/local/" loses it and is cut after the last one
            // left, giving "local"; the root "/" is shown as it is.
            if (shown.size() > 1) {
                shown.pop_back();
                shown = shown.substr(shown.rfind('/') + 1);
            }
            const std::u16string name(shown.begin(), shown.end());
            // Compares addresses, so exactly one row can match. With no rows the loop does not run
            // and the index is not used.
            const bool selected = &r == &rows[lastPathRow];
            const int32_t tx = x + kTreeBox + 4;
            if (selected) {
                const bool focused = isTree && state.Focus == TWizardFocus::Tree;
                // The bar behind the name is blue while the tree has the focus and grey otherwise,
                // and it covers the name rather than the whole row.
                p.Fill(tx - 2, y - 1, font.TextWidth(name) + 4, lh, focused ? kSelect : kGrey);
            }
            p.Text(font, tx, y, c.Width, name, selected ? kWhite : kBlack, false);
            y += lh;
        }
        break;
    }
    }
    p.NoClip();
}

} // namespace

bool TWizardFonts::Load(const std::string& folder) {
    // The order is the index: For picks among the first three by point size and Buttons takes the
    // last.
    static const char* const kNames[4] = {"tahoma_bold_10", "tahoma_bold_12", "tahoma_bold_20", "ADMUI3Lg10x10"};
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        BySize[i] = std::make_unique<TDXFont>();
        std::vector<uint8_t> data;
        const std::string entry = std::string("fonts\\") + kNames[i];
        bool found = false;
        // The payload comes first, tried with the numbers 0 to 7 until an entry is found; the file
        // in the folder is read just when none was.
        for (uint16_t g = 0; g < 8 && !found; ++g)
            found = Globals().Payload.IsOpen() && Globals().Payload.FindEntry(entry, g, data);
        if (!found)
            found = ReadWholeFile(folder + "/" + kNames[i], data);
        // The running result stands last so that each font is still loaded after an earlier one
        // failed. A font that was not found stays as an unloaded object, which the drawing code
        // copes with.
        all = found && BySize[i]->Load(data.data(), data.size(), kNames[i]) && all;
    }
    return all;
}

// Before Load there is no font object, so a static empty one stands in and callers can hold the
// reference without a null check.
const TDXFont& TWizardFonts::Buttons() const {
    static const TDXFont empty;
    return BySize[3] ? *BySize[3] : empty;
}

const TDXFont& TWizardFonts::For(int32_t points) const {
    // Sizes map to the nearest of three fonts by threshold: 8 gives the first, 10 and 12 the
    // second, 14 and up the third.
    const int i = points >= 14 ? 2 : points >= 10 ? 1 : 0;
    static const TDXFont empty;
    return BySize[i] ? *BySize[i] : empty;
}

// Frame rows have no padding, so the pitch equals the width. The result points into the frame's
// vector and goes stale once that is resized.
TPixels PixelsOf(TWizardFrame& frame) { return {frame.Pixels.data(), frame.Width, frame.Height, frame.Width}; }

// Places are in main-window coordinates, where the menu clicks arrive; item 1 starts 20 pixels
// below item 0.
TWizardButtonPlace LanguageMenuItemPlace(int32_t index) {
    // Below the language button, first item on top.
    return {kLanguageButtonPlace.Left, kLanguageButtonPlace.Top + kLanguageButtonPlace.Height + 20 * index, 120, 20};
}

void PaintWindowFace(TPixels target, int32_t width, int32_t height) {
    TPainter p{target};
    p.NoClip();
    p.Fill(0, 0, width, height, kFace);
}

void PaintPagePanel(TPixels target, uint32_t colour) {
    TPainter p{target};
    p.NoClip();
    // Covers rows 0 to 374; the dividing line starts at row 375, right below.
    p.Fill(0, 0, target.Width, 375, FromWindowsColour(colour));
}

// A new painter per call means no clip or tightening carries over from one control to the next.
void PaintLayoutControl(TPixels target, const TLayoutControl& c, const TWizardFonts& fonts, uint32_t pageFontColour,
                        const TWizardPaintState& state, bool isInstallEdit, bool isTree) {
    TPainter p{target};
    PaintControl(p, c, fonts, FromWindowsColour(pageFontColour), state, isInstallEdit, isTree);
}

void PaintWindowLine(TPixels target) {
    TPainter p{target};
    p.Clip(0, 375, target.Width, 3);
    // A dark row directly above a light one reads as a groove across the window.
    p.Fill(0, 375, target.Width, 1, kShadow);
    p.Fill(0, 376, target.Width, 1, kLight);
}

namespace {
// Falls back to the smallest text font when the button font did not load.
const TDXFont& ButtonFont(const TWizardFonts& fonts) {
    return fonts.Buttons().Loaded() ? fonts.Buttons() : fonts.For(8);
}
} // namespace

void PaintWindowButton(TPixels target, const TWizardButtonPlace& place, const TWizardButton& button, bool focused,
                       const TWizardFonts& fonts) {
    TPainter p{target};
    p.Button(ButtonFont(fonts), place, button.Caption, button.Enabled, focused, &fonts.For(8));
}

void PaintLanguageButton(TPixels target, const TWizardButton& button, bool focused, const TWizardFonts& fonts) {
    TPainter p{target};
    const TWizardButtonPlace& b = kLanguageButtonPlace;
    // The caption is fitted to the button less 12 pixels, which are kept for the arrow part on the
    // right. Button drops its clip at the end, so that part can be drawn next.
    p.Button(ButtonFont(fonts), {b.Left, b.Top, b.Width - 12, b.Height}, button.Caption, button.Enabled, focused,
             &fonts.For(8));
    p.Fill(b.Left + b.Width - 12, b.Top, 12, b.Height, kFace);
    p.Frame3D(b.Left + b.Width - 12, b.Top, 12, b.Height, kLight, kDark);
    // The rows are 7, 5, 3 and 1 pixels wide, each starting one pixel further right.
    for (int32_t row = 0; row < 4; ++row) // the glyph: a small triangle pointing down
        p.Fill(b.Left + b.Width - 9 + row, b.Top + 10 + row, 7 - 2 * row, 1, kBlack);
}

void PaintLanguageMenu(const TFrmMain& form, const TWizardFonts& fonts, const TWizardPaintState& state,
                       TWizardFrame& frame) {
    // Held for the whole paint, since the item list belongs to the form. The mutex is not
    // recursive, so a caller must not hold it already.
    std::lock_guard<std::mutex> lock(WizardLock());
    const int32_t n = static_cast<int32_t>(form.LanguageMenu.size());
    const TWizardButtonPlace first = LanguageMenuItemPlace(0);
    frame.Width = first.Width;
    // An empty menu still gets one row of pixels, so the frame never has a height of 0.
    frame.Height = std::max(first.Height * n, 1);
    frame.Pixels.assign(static_cast<size_t>(frame.Width) * frame.Height, kWhite);
    TPainter p{PixelsOf(frame)};
    p.NoClip();
    const TDXFont& font = ButtonFont(fonts);
    for (int32_t i = 0; i < n; ++i) {
        TWizardButtonPlace r = LanguageMenuItemPlace(i);
        // Item places are relative to the main window; taking off the first item's place moves
        // them into the pop-up's own frame.
        r.Left -= first.Left;
        r.Top -= first.Top;
        const TLanguageMenuItem& item = form.LanguageMenu[static_cast<size_t>(i)];
        const bool hot = state.MenuHot == i;
        p.Fill(r.Left, r.Top, r.Width, r.Height, hot ? kSelect : kWhite);
        p.Frame3D(r.Left, r.Top, r.Width, r.Height, kShadow, kDark);
        if (item.Checked) // the check mark
            for (int32_t k = 0; k < 7; ++k) {
                // Seven columns, two pixels high, at 9, 10, 11 and then 10, 9, 8, 7 below the
                // item's top: a short stroke down and a longer one up.
                const int32_t y = k < 3 ? r.Top + 9 + k : r.Top + 11 - (k - 2);
                p.Fill(r.Left + 4 + k, y, 1, 2, hot ? kWhite : kBlack);
            }
        // Starts 16 pixels in to stay clear of the check mark, which covers columns 4 to 10.
        p.Text(font, r.Left + 16, r.Top, r.Width - 16, item.Caption, hot ? kWhite : kBlack, false, false);
    }
}

// Lists the path from the root to the selection, then the selection's sub-folders one level
// deeper. "/usr/local" gives "/", "/usr/" and "/usr/local/" at depths 0, 1 and 2, with children at
// 3. The disk is read on each call, so the rows follow folders that come and go.
std::vector<TTreeRow> VisibleTreeRows(const TLayoutControl& c, const TWizardPaintState& state) {
    std::vector<TTreeRow> rows;
    // The path loop relies on the first character being a slash; an empty or relative folder gives
    // no rows.
    if (c.SelectedFolder.empty() || c.SelectedFolder[0] != '/')
        return rows;
    // Each row's folder ends in a slash, and the folded set is looked up in that same form.
    const std::string selected = c.SelectedFolder.back() == '/' ? c.SelectedFolder : c.SelectedFolder + "/";
    // The path down to the selection: every folder on it is open.
    for (size_t end = 0; end != std::string::npos && end < selected.size(); end = selected.find('/', end + 1))
        rows.push_back({selected.substr(0, end + 1), static_cast<int32_t>(rows.size()), true, true});
    TTreeRow& last = rows.back();
    const std::vector<std::string> children = ChildFolders(selected);
    last.HasChildren = !children.empty();
    // Just the selected folder can be folded; those above it stay open because the selection lies
    // inside them.
    last.Open = last.HasChildren && !state.Folded.count(selected);
    if (last.Open) {
        // Copied out first, because adding rows can move the vector's storage and leave the
        // reference dangling.
        const int32_t depth = last.Depth + 1;
        for (const std::string& child : children) {
            const std::string folder = selected + child + "/";
            rows.push_back({folder, depth, HasChildFolders(folder), false});
        }
    }
    return rows;
}

// Gives the row index under a point, or -1 outside the control, in which case onBox is left
// untouched. The index comes from the height alone, so below the last row it can exceed the number
// of rows and the caller has to check it.
int32_t TreeRowAt(const TLayoutControl& c, const TWizardFonts& fonts, int32_t x, int32_t y, bool* onBox) {
    if (x < c.Left || x >= c.Left + c.Width || y < c.Top + 3 || y >= c.Top + c.Height)
        return -1;
    // The 3 pixels match where painting starts its first row. With rows 15 high, a point 32 pixels
    // below that start is in row 2.
    const int32_t row = (y - c.Top - 3) / TreeRowHeight(fonts.For(c.Font.Size));
    if (onBox) {
        // Depth of the row: the path rows count up from 0, the sub-folders sit one below the last.
        const int32_t depth = static_cast<int32_t>(SelectedTreeRow(c)) + 1;
        // For "/usr/local" the depth below the selection is 3: rows 0 to 2 are indented by their
        // own number and each later row by 3. The box test covers the full row height, whether or
        // not the row has a box.
        const int32_t rowDepth = std::min(row, depth);
        const int32_t bx = c.Left + 4 + rowDepth * kTreeIndent;
        *onBox = x >= bx && x < bx + kTreeBox;
    }
    return row;
}

size_t EditFirstShown(const TDXFont& font, const std::u16string& text, size_t caret, int32_t width) {
    size_t first = 0;
    caret = std::min(caret, text.size());
    // Drops letters from the left until the rest up to the caret, plus the caret's own pixel,
    // fits. With 7 pixels per letter, a width of 50 and the caret at 10, seven letters fit and the
    // result is 3. In a width too small for any letter it stops at the caret.
    while (first < caret && font.TextWidth(text.substr(first, caret - first)) + 1 > width)
        ++first;
    return first;
}

void PaintPlainText(TPixels target, const TWizardFonts& fonts, int32_t left, int32_t top, int32_t width,
                    const std::u16string& text) {
    TPainter p{target};
    p.Text(fonts.For(8), left, top, width, text, kBlack, false);
}

void PaintSmoothBar(TPixels target, int32_t left, int32_t top, int32_t width, int32_t height, int32_t position,
                    int32_t maximum) {
    TPainter p{target};
    p.Fill(left, top, width, height, kWhite);
    p.Frame3D(left, top, width, height, kShadow, kLight);
    // The bar runs inside the one-pixel frame: at width 305 the inside is 303, so 1 of 2 fills
    // 151. The position is clamped, and a maximum of 0 draws an empty bar.
    const int32_t filled =
        maximum > 0 ? static_cast<int32_t>(int64_t{width - 2} * std::clamp(position, 0, maximum) / maximum) : 0;
    p.Fill(left + 1, top + 1, filled, height - 2, kSelect);
}

void PaintDebugWindow(const std::vector<std::string>& lines, int32_t firstLine, const TWizardFonts& fonts,
                      TWizardFrame& frame) {
    frame.Width = 870;
    frame.Height = 600;
    frame.Pixels.assign(static_cast<size_t>(frame.Width) * frame.Height, kWhite);
    TPainter p{PixelsOf(frame)};
    p.NoClip();
    constexpr int32_t bar = 16;
    const int32_t textWidth = frame.Width - bar, textHeight = frame.Height - bar;
    p.Frame3D(0, 0, textWidth, textHeight, kShadow, kLight);
    const TDXFont& font = fonts.For(8);
    const int32_t lh = std::max(font.LineHeight(), 8);
    const int32_t total = static_cast<int32_t>(lines.size());
    // Whole lines in view, at least one: 578 pixels at 13 per line give 44.
    const int32_t shown = std::max((textHeight - 6) / lh, 1);
    // Limits scrolling so that the last line comes to rest at the bottom, and a list shorter than
    // the window stays at the top.
    firstLine = std::clamp(firstLine, 0, std::max(total - shown, 0));
    p.Clip(2, 2, textWidth - 4, textHeight - 4);
    for (int32_t i = 0; i < shown && firstLine + i < total; ++i) {
        const std::string& line = lines[static_cast<size_t>(firstLine + i)];
        p.Text(font, 4, 3 + i * lh, textWidth - 8, std::u16string(line.begin(), line.end()), kBlack, false);
    }
    p.NoClip();
    // The scroll bars: the vertical thumb shows the part in view; the
    // horizontal one has nothing to scroll (lines are not wider than the window).
    p.Fill(textWidth, 0, bar, textHeight, kFace);
    p.Fill(0, textHeight, frame.Width, bar, kFace);
    const int32_t track = textHeight - 2 * bar;
    // The thumb's share of the track is the share of lines in view, but at least 8 pixels. With 88
    // lines and 44 shown it is 276 of 552; scrolled to the end it starts at 292 and ends at 568,
    // where the lower button begins.
    const int32_t thumb = total > shown ? std::max(track * shown / total, 8) : track;
    const int32_t thumbTop = total > shown ? bar + (track - thumb) * firstLine / std::max(total - shown, 1) : bar;
    for (const TWizardButtonPlace& b : {TWizardButtonPlace{textWidth, 0, bar, bar},
                                        TWizardButtonPlace{textWidth, textHeight - bar, bar, bar},
                                        TWizardButtonPlace{textWidth, thumbTop, bar, thumb},
                                        TWizardButtonPlace{0, textHeight, bar, bar},
                                        TWizardButtonPlace{textWidth - bar, textHeight, bar, bar},
                                        TWizardButtonPlace{bar, textHeight, textWidth - 2 * bar, bar}}) {
        p.Frame3D(b.Left, b.Top, b.Width, b.Height, kLight, kDark);
        p.Frame3D(b.Left + 1, b.Top + 1, b.Width - 2, b.Height - 2, kFace, kShadow);
    }
}

bool WriteWizardPNG(const TWizardFrame& frame, const std::string& path) {
    tlayer layer;
    layer.dx = frame.Width;
    layer.dy = frame.Height;
    // The layer's pitch is in bytes and rounded up to an even number of pixels: a width of 321
    // gives 322 pixels, or 644 bytes. Frame rows are packed without padding, so they are copied
    // one by one.
    layer.pitch = ((frame.Width + 1) & ~1) * 2;
    std::vector<uint16_t> padded(static_cast<size_t>(layer.pitch / 2) * frame.Height);
    for (int32_t y = 0; y < frame.Height; ++y)
        std::copy_n(frame.Pixels.begin() + static_cast<size_t>(y) * frame.Width, frame.Width,
                    padded.begin() + static_cast<size_t>(y) * (layer.pitch / 2));
    // The layer merely points at the padded copy, which therefore has to live until the file is
    // written.
    layer.pixels = padded.data();
    layer.clip = {0, 0, frame.Width, frame.Height};
    return WriteLayerPNG(&layer, path);
}

} // namespace korv::setup
