/*
 * Parses the picture sizes, templates and compositions out of text and answers lookups from the
 * results. A load picks the file name by interface side, reads the whole file and hands it to a
 * parser, which walks it line by line through TReader. Each parser fills a local map and moves it
 * into the shared Lists() at its end, so an error on the way leaves the previous list in place.
 * Measuring an element joins two of the lists: its composition gives the items and the size list
 * gives their pictures, so both must be loaded first.
 */
#include "toolkit/interface_files.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "platform/error.h"

namespace korv {

namespace {

// Applies to an item position and to the origin alike. Their difference can therefore reach 32767
// - (-32767) = 65534, which needs more than 16 bits.
constexpr int32_t kMaxPosition = 32767;
constexpr int32_t kMaxRepeat = 1024;
constexpr int32_t kMaxPictureSize = 16384;

// The keys are upper-case names: the parsers insert through AsciiUpper and the lookups search
// through it, which makes names case-insensitive. A new way in or out must do the same or its
// entries will not be found.
struct TLists {
    std::map<std::string, std::pair<int32_t, int32_t>> sizes;
    std::map<std::string, std::vector<OElement>> templates;
    std::map<std::string, std::vector<TComp>> compositions;
};

// Built on the first call, so it does not depend on the order in which global objects are
// constructed.
TLists& Lists() {
    static TLists lists;
    return lists;
}

// One file being read: its lines and the position, with errors that name both.
class TReader {
public:
    TReader(const std::string& text, const std::string& fileName) : file_(fileName) {
        TDataBlock bytes(text.begin(), text.end());
        lines_ = SplitTextLines(bytes);
    }
    bool AtEnd() const { return next_ >= lines_.size(); }
    // The next line; past the end of the file an error naming what was expected.
    const std::string& Line(const char* expected) {
        // AtEnd is tested before next_ moves, so an error here reports the last line that was
        // read. After the increment next_ is the one-based number of the line just returned, which
        // is what Fail prints.
        if (AtEnd()) Fail(std::string("the file ends where ") + expected + " was expected");
        const std::string& line = lines_[next_++];
        // Text lines hold no control characters but tabs: one is damage.
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                Fail("a control character (" + std::to_string(static_cast<unsigned char>(c)) + ") in '" + line + "'");
        return line;
    }
    // The next line, or an empty one at the end of the file.
    std::string LineOrEmpty() { return AtEnd() ? std::string() : lines_[next_++]; }
    [[noreturn]] void Fail(const std::string& what) const {
        throw Error(file_ + ", line " + std::to_string(std::max<size_t>(next_, 1)) + ": " + what);
    }
    // A line of exactly count decimal integers separated by blanks, each within [low, high].
    void Numbers(const char* what, int32_t* out, size_t count, int32_t low, int32_t high) {
        const std::string& line = Line(what);
        size_t pos = 0;
        for (size_t i = 0; i < count; ++i) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            const size_t start = pos;
            if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) ++pos;
            const size_t digits = pos;
            // The value is gathered in 64 bits and the loop stops once it passes INT32_MAX, so a
            // long run of digits cannot overflow. With 99999999999 it stops after ten digits, and
            // the digit left over fails the test below as a character that is no blank.
            int64_t v = 0;
            while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && v <= INT32_MAX) v = v * 10 + (line[pos++] - '0');
            // No digits at all (an empty line, a lone sign) and a number that runs into other
            // text, such as "12a", both fail here. Past this test line[start] exists, so the sign
            // can be read without a bounds check.
            if (pos == digits || (pos < line.size() && line[pos] != ' ' && line[pos] != '\t'))
                Fail(std::string("'") + line + "' is not " + what);
            if (line[start] == '-') v = -v;
            if (v < low || v > high)
                Fail(std::string(what) + ": " + std::to_string(v) + " is outside " + std::to_string(low) + ".." +
                     std::to_string(high));
            out[i] = static_cast<int32_t>(v);
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        // Text after the last number is an error too: "3 4 5" is refused where two numbers are
        // wanted.
        if (pos != line.size()) Fail(std::string("'") + line + "' is not " + what);
    }
    // A name between two delimiting characters (normally double quotes).
    std::string Quoted(const char* what) {
        const std::string& line = Line(what);
        // A bracketed line is the next header: the name before it is missing.
        if (line.size() < 2 || line[0] == '[') Fail(std::string("'") + line + "' is not " + what + " between quotes");
        // Drops the first and the last character whatever they are; the delimiters are not
        // compared with a quote. A line of just two characters gives an empty name.
        return line.substr(1, line.size() - 2);
    }

private:
    std::string file_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The rest of a header line after its word and one blank, without the closing bracket.
std::string HeaderName(const std::string& line, size_t wordLength) {
    // For "[TEMPLATE Tree]" the word length is 9 and the line has 15 characters, so 15 - 9 - 2 = 4
    // are taken from index 10: "Tree". A header without a name, such as "[TEMPLATE]", is shorter
    // than 11 and gives an empty one.
    if (line.size() < wordLength + 2) return std::string();
    return line.substr(wordLength + 1, line.size() - wordLength - 2);
}

std::string ReadText(const std::string& name) {
    auto block = ReadDataFile(name);
    if (!block) throw Error("I/O error: file not found (" + name + ")");
    return std::string(block->begin(), block->end());
}

void ReadPosition(TReader& r, OElement& e) {
    int32_t v[2];
    r.Numbers("a position \"X Y\"", v, 2, -kMaxPosition, kMaxPosition);
    e.X = v[0];
    e.Y = v[1];
}

// The flag line (and, after a flag word, the separator line after it).
void ReadFlags(TReader& r, OElement& e, bool frame) {
    // One line is consumed here whether or not it holds a flag, and a second one only after a flag
    // that suits the kind. The callers rely on this to stand behind the element's block.
    const std::string flag = r.LineOrEmpty();
    bool known = false;
    if (frame && flag == "NoCenter") known = e.NoCenter = true;
    if (!frame && flag == "NotVisible") known = e.NotVisible = true;
    if (!frame && flag == "NotEnabled") known = e.NotEnabled = true;
    if (known) r.LineOrEmpty();
}

// The order of the reads is the order of the lines in the file: position, then counts or size,
// composition, caption colour, flags. Which of them exist depends on the kind, and reading one too
// many or too few would shift the rest of the template.
void ReadElement(TReader& r, const std::string& kind, const std::string& name, std::vector<OElement>& out) {
    OElement e;
    e.Kind = kind;
    e.ElementName = name;
    ReadPosition(r, e);
    int32_t v[2];
    if (kind == "FrameFlow") {
        r.Numbers("repeat counts \"RepeatX RepeatY\"", v, 2, 0, kMaxRepeat);
        e.RepeatX = v[0];
        e.RepeatY = v[1];
    } else if (kind == "ButtonFlow" || kind == "Scrollbar") {
        r.Numbers("a repeat count", v, 1, 0, kMaxRepeat);
        e.RepeatX = v[0];
    } else if (kind == "Area" || kind == "Text") {
        r.Numbers("a size \"Width Height\"", v, 2, 0, kMaxPictureSize);
        e.Width = v[0];
        e.Height = v[1];
    }
    if (kind != "Area" && kind != "Text") e.Composition = r.Quoted("a composition name");
    if (kind == "ButtonFlow" || kind == "Button" || kind == "Checkbox" || kind == "Text")
        e.CaptionColor = r.Quoted("a caption colour name");
    // An area has no colour line in the file, so it gets a fixed entry name.
    if (kind == "Area") e.CaptionColor = "Button text";
    ReadFlags(r, e, kind == "FrameFlow" || kind == "Frame");
    out.push_back(std::move(e));
}

// Matched by prefix, first hit wins, so a longer word must stand before the shorter one it begins
// with. With "[Frame" first, a "[FrameFlow" header would be read as a Frame and its repeat line
// taken for the composition name.
const std::pair<const char*, const char*> kHeaders[] = {
    {"[FrameFlow", "FrameFlow"}, {"[Frame", "Frame"},         {"[ButtonFlow", "ButtonFlow"},
    {"[Button", "Button"},       {"[Scrollbar", "Scrollbar"}, {"[Checkbox", "Checkbox"},
    {"[Combobox", "Combobox"},   {"[Area", "Area"},           {"[Text", "Text"},
};

} // namespace

// Relies on kAnchorNames listing the nine names row by row: index 5 is column 5 % 3 = 2 and row 5
// / 3 = 1, the right end of the middle row. The comparison is case-sensitive, unlike the lookups
// of names.
int32_t AnchorColumn(const std::string& anchor) {
    if (anchor.empty()) return 0;
    for (int32_t i = 0; i < 9; ++i)
        if (anchor == kAnchorNames[i]) return i % 3;
    return -1;
}

int32_t AnchorRow(const std::string& anchor) {
    if (anchor.empty()) return 0;
    for (int32_t i = 0; i < 9; ++i)
        if (anchor == kAnchorNames[i]) return i / 3;
    return -1;
}

void GetInterfaceSide(std::string& side) {
    switch (InterfaceKind) {
    case 0: side = "Alien"; break;
    case 1:
    case 4:
    case 7: side = "Amer"; break;
    case 2:
    case 5:
    case 8: side = "Rus"; break;
    case 3:
    case 6:
    case 9: side = "Arab"; break;
    default: break;
    }
}

std::string CurrentInterfaceSide() {
    // The default has to be set before the call, because GetInterfaceSide leaves its argument
    // alone for a kind outside 0..9.
    std::string side = "Amer";
    GetInterfaceSide(side);
    return side;
}

std::string ResolutionClass() { return ScreenWidth == 800 ? "800" : ScreenWidth == 640 ? "640" : "1024"; }

std::string ImageSizesFile(const std::string& side) { return "Interface\\" + side + "\\edit\\sizes.txt"; }
std::string UITemplatesFile(const std::string& side) { return "Interface\\UIDlg" + side + ".txt"; }
std::string UICompositionsFile(const std::string& side) { return "Interface\\UIComp" + side + ".txt"; }

void ParseImageSizes(const std::string& text, const std::string& fileName) {
    TReader r(text, fileName);
    std::map<std::string, std::pair<int32_t, int32_t>> sizes;
    // Takes what follows the first "=", so "Width=64" gives "64". A line without one is used
    // whole, and the word before the sign is not checked: the order of the lines alone decides
    // what a value means.
    const auto value = [](const std::string& line) {
        const size_t eq = line.find('=');
        return eq == std::string::npos ? line : line.substr(eq + 1);
    };
    while (!r.AtEnd()) {
        const std::string name = value(r.Line("\"File=\""));
        int32_t v[2];
        for (int i = 0; i < 2; ++i) {
            const std::string line = value(r.Line(i == 0 ? "\"Width=\"" : "\"Height=\""));
            TReader one(line, fileName);
            try {
                one.Numbers(i == 0 ? "a width" : "a height", &v[i], 1, 0, kMaxPictureSize);
            } catch (const Error&) {
                r.Fail(std::string("'") + line + "' is not a valid " + (i == 0 ? "width" : "height") + " (0.." +
                       std::to_string(kMaxPictureSize) + ")");
            }
        }
        // Skips the separator between records; at the end of the file it may be absent. emplace
        // then keeps the first entry when a name occurs twice.
        r.LineOrEmpty();
        sizes.emplace(AsciiUpper(name), std::pair{v[0], v[1]});
    }
    Lists().sizes = std::move(sizes);
}

void ParseUITemplates(const std::string& text, const std::string& fileName) {
    TReader r(text, fileName);
    std::map<std::string, std::vector<OElement>> templates;
    while (!r.AtEnd()) {
        const std::string line = r.Line("a line");
        // Text outside the templates is ignored, but a bracketed line there is
        // a damaged header: the template it began would be lost.
        if (!StartsWith(line, "[TEMPLATE")) {
            if (StartsWith(line, "[")) r.Fail("'" + line + "' is not a \"[TEMPLATE name]\" line");
            continue;
        }
        std::vector<OElement> elements;
        // A template ends with its end line; a file cut short inside one is damaged.
        for (;;) {
            const std::string inner = r.Line("the \"[end TEMPLATE]\" line");
            // The end line must match exactly, unlike "[end]" in the compositions, which is
            // compared as a prefix. A variant of it falls through to the header table and fails
            // there.
            if (inner == "[end TEMPLATE]") break;
            if (!StartsWith(inner, "[")) continue;
            bool known = false;
            for (const auto& [header, kind] : kHeaders) {
                if (!StartsWith(inner, header)) continue;
                // Reads on from the same reader, so when it returns the loop continues behind the
                // element's last line.
                ReadElement(r, kind, HeaderName(inner, std::char_traits<char>::length(header)), elements);
                known = true;
                break;
            }
            if (!known) r.Fail("'" + inner + "' is no element header");
        }
        // A second template of the same name is kept out of reach, as the first wins on lookup.
        templates.emplace(AsciiUpper(HeaderName(line, 9)), std::move(elements));
    }
    Lists().templates = std::move(templates);
}

void ParseUICompositions(const std::string& text, const std::string& fileName) {
    TReader r(text, fileName);
    std::map<std::string, std::vector<TComp>> compositions;
    while (!r.AtEnd()) {
        const std::string line = r.Line("a line");
        if (!StartsWith(line, "[dialog")) {
            if (StartsWith(line, "[")) r.Fail("'" + line + "' is not a \"[dialog name]\" line");
            continue;
        }
        int32_t origin[2];
        r.Numbers("an origin \"X Y\"", origin, 2, -kMaxPosition, kMaxPosition);
        // The line after the origin is skipped without a look at its content.
        r.LineOrEmpty();
        std::vector<TComp> items;
        // A composition ends with its end line; a file cut short inside one is damaged.
        for (;;) {
            const std::string inner = r.Line("the \"[end]\" line");
            if (StartsWith(inner, "[end]")) break;
            if (!StartsWith(inner, "[item")) {
                if (StartsWith(inner, "[")) r.Fail("'" + inner + "' is no \"[item]\" line");
                continue;
            }
            TComp item;
            item.Name = r.Quoted("a picture name");
            int32_t v[2];
            r.Numbers("a position \"X Y\"", v, 2, -kMaxPosition, kMaxPosition);
            // Positions are stored relative to the composition's origin: an item at 120 with the
            // origin at 100 is kept as 20.
            item.X = v[0] - origin[0];
            item.Y = v[1] - origin[1];
            item.Anchor = r.Line("an anchor");
            // Testing the column is enough, since AnchorRow returns -1 for exactly the same names.
            // An empty line passes as the top left anchor.
            if (AnchorColumn(item.Anchor) < 0) r.Fail("'" + item.Anchor + "' is not an anchor");
            items.push_back(std::move(item));
        }
        compositions.emplace(AsciiUpper(HeaderName(line, 7)), std::move(items));
    }
    Lists().compositions = std::move(compositions);
}

void LoadImageSizes() {
    const std::string file = ImageSizesFile(CurrentInterfaceSide());
    ParseImageSizes(ReadText(file), file);
}

std::function<void()> ResetLoadedInterfaceKindHook;

void LoadUITemplates() {
    const std::string file = UITemplatesFile(CurrentInterfaceSide());
    ParseUITemplates(ReadText(file), file);
    // Runs after the new list is in place, so a missing or malformed file throws before the hook
    // is reached.
    if (InterfaceKind == 0 && ResetLoadedInterfaceKindHook) ResetLoadedInterfaceKindHook();
}

void LoadUICompositions() {
    const std::string file = UICompositionsFile(CurrentInterfaceSide());
    ParseUICompositions(ReadText(file), file);
}

void LoadInterfaceFiles() {
    LoadImageSizes();
    LoadUITemplates();
    LoadUICompositions();
}

void ClearInterfaceFiles() {
    Lists().sizes.clear();
    Lists().templates.clear();
    Lists().compositions.clear();
}

bool FindImageSize(const std::string& name, int32_t& width, int32_t& height) {
    const auto it = Lists().sizes.find(AsciiUpper(name));
    if (it == Lists().sizes.end()) return false;
    width = it->second.first;
    height = it->second.second;
    return true;
}

// The pointer leads into the shared list and holds until the templates are next parsed or cleared;
// do not keep it across a reload. The same goes for FindComposition.
const std::vector<OElement>* FindTemplate(const std::string& name) {
    const auto it = Lists().templates.find(AsciiUpper(name));
    return it == Lists().templates.end() ? nullptr : &it->second;
}

const std::vector<TComp>* FindComposition(const std::string& name) {
    const auto it = Lists().compositions.find(AsciiUpper(name));
    return it == Lists().compositions.end() ? nullptr : &it->second;
}

size_t ImageSizeCount() { return Lists().sizes.size(); }
size_t TemplateCount() { return Lists().templates.size(); }
size_t CompositionCount() { return Lists().compositions.size(); }

// The target's origin is saved around the assignment because a plain copy would overwrite it with
// the template's.
void CopyElement(const OElement& source, OElement& target) {
    const int32_t ox = target.OriginX, oy = target.OriginY;
    target = source;
    target.OriginX = ox;
    target.OriginY = oy;
}

bool FindTemplateElement(const std::string& templateName, const std::string& elementName, OElement& element) {
    const std::vector<OElement>* t = FindTemplate(templateName);
    if (!t) return false;
    for (const OElement& e : *t)
        if (e.ElementName == elementName) {
            CopyElement(e, element);
            return true;
        }
    return false;
}

bool GetCompItem(const std::string& composition, int32_t index, int32_t& x, int32_t& y, int32_t& width,
                 int32_t& height, std::string& anchor, std::string& pictureName) {
    const std::vector<TComp>* items = FindComposition(composition);
    if (!items) return false;
    if (index < 0 || static_cast<size_t>(index) >= items->size())
        throw Error("Name_of_Comp: " + composition + "\rItemIndex: " + std::to_string(index));
    const TComp& item = (*items)[static_cast<size_t>(index)];
    x = item.X;
    y = item.Y;
    anchor = item.Anchor;
    pictureName = item.Name;
    // With a screen width of 800, "1024ABC" becomes "800abc". Other names keep their case; the
    // size lookup is not affected by it.
    if (StartsWith(pictureName, "1024")) pictureName = AsciiLower(ResolutionClass() + pictureName.substr(4));
    if (!FindImageSize(pictureName, width, height)) width = height = 0;
    return true;
}

// Finds the rectangle the composition covers once its middle parts are repeated. Items are placed
// as for one repeat, so the right column moves by (RepeatX - 1) tiles. With RepeatX 3, a middle
// item at 10 that is 20 wide ends at 3 * 20 + 10 = 70, and a right item at 30 that is 10 wide ends
// at 2 * 20 + 30 + 10 = 80. Rows work alike.
void MeasureElement(OElement& e, bool ownAnchors) {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    e.TileWidth = e.TileHeight = 0;
    if (const std::vector<TComp>* items = FindComposition(e.Composition)) {
        // Wide sums: repeats and tiles are bounded, but the products are kept in 64 bits all the same.
        int64_t mx = maxX, my = maxY;
        for (int32_t i = 0; i < static_cast<int32_t>(items->size()); ++i) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            std::string anchor, name;
            GetCompItem(e.Composition, i, x, y, w, h, anchor, name);
            if (!ownAnchors) anchor = e.Kind;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            const int32_t col = AnchorColumn(anchor), row = AnchorRow(anchor);
            // An item whose anchor is none of the nine names has already moved the origin, but
            // adds nothing to the far edges or the tile sizes.
            if (col < 0) continue;
            // The tile size grows while the items are walked, and the edges below use the value
            // reached so far. The order of the items in the file therefore matters: a right-hand
            // item counts the middle items listed before it.
            if (col == 1) e.TileWidth = std::max(e.TileWidth, w);
            if (row == 1) e.TileHeight = std::max(e.TileHeight, h);
            const int64_t tw = e.TileWidth, th = e.TileHeight;
            const int64_t right = col == 0 ? x + w : col == 1 ? e.RepeatX * tw + x : (e.RepeatX - 1) * tw + x + w;
            const int64_t bottom = row == 0 ? y + h : row == 1 ? e.RepeatY * th + y : (e.RepeatY - 1) * th + y + h;
            mx = std::max(mx, right);
            my = std::max(my, bottom);
        }
        maxX = static_cast<int32_t>(std::clamp<int64_t>(mx, -INT32_MAX, INT32_MAX));
        maxY = static_cast<int32_t>(std::clamp<int64_t>(my, -INT32_MAX, INT32_MAX));
    }
    e.OriginX = minX;
    e.OriginY = minY;
    e.Width = static_cast<int32_t>(static_cast<int64_t>(maxX) - minX);
    e.Height = static_cast<int32_t>(static_cast<int64_t>(maxY) - minY);
}

} // namespace korv
