/*
 * Turns one look of an element into picture and caption controls under a parent and remembers them
 * in a map private to this code, so that callers can later show, move or free them by key alone.
 * BuildElementPieces is the only function that adds entries; the show, move and free functions do
 * nothing for an unknown key. The map holds plain pointers, so the controls of an entry must live
 * until that entry is freed or rebuilt.
 */
#include "toolkit/element_pieces.h"

#include <map>

#include "core/datafile.h"
#include "graphics/surf.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/text_piece.h"

namespace korv {

namespace {

// A static local is constructed on first use, so the map exists however early another global's
// constructor asks for it.
std::map<std::string, std::vector<TImg>>& Cache() {
    static std::map<std::string, std::vector<TImg>> cache;
    return cache;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

std::string PieceKey(const std::string& templateName, const std::string& composition, const std::string& instance) {
    return templateName + " " + composition + " " + instance;
}

void FreeElementPieces(const std::string& key) {
    auto it = Cache().find(key);
    if (it == Cache().end()) return;
    std::vector<TImg> pieces = std::move(it->second);
    // The entry leaves the map before its controls are destroyed, so a lookup meanwhile cannot
    // return them. key must not be read after this: FreeAllElementPieces passes a reference to the
    // map's own key, which dies with the entry.
    Cache().erase(it);
    for (TImg& p : pieces) {
        if (p.picture) p.picture->Destroy();
        if (p.caption) p.caption->Destroy();
    }
}

void FreeAllElementPieces() {
    while (!Cache().empty()) FreeElementPieces(Cache().begin()->first);
}

// The pointer holds until its key is freed or rebuilt; adding other keys does not move a map
// entry.
const std::vector<TImg>* FindElementPieces(const std::string& key) {
    auto it = Cache().find(key);
    return it == Cache().end() ? nullptr : &it->second;
}

size_t ElementPieceKeyCount() { return Cache().size(); }

void ShowElementPieces(const std::string& key, bool visible) {
    if (const auto* pieces = FindElementPieces(key))
        for (const TImg& p : *pieces) {
            if (p.picture) p.picture->SetVisible(visible);
            if (p.caption) p.caption->SetVisible(visible);
        }
}

void MoveElementPieces(const std::string& key, int32_t x, int32_t y) {
    if (const auto* pieces = FindElementPieces(key))
        for (const TImg& p : *pieces)
            for (TDXControl* c : {static_cast<TDXControl*>(p.picture), static_cast<TDXControl*>(p.caption)})
                if (c) {
                    c->Left = x;
                    c->Top = y;
                }
}

void BuildElementPieces(const std::string& templateName, OElement& element, const std::string& instance, bool measure,
                        bool addElementPosition, TDXControl* parent, bool ownAnchors) {
    const std::string key = PieceKey(templateName, element.Composition, instance);
    // The previous pieces go once the new ones hold their pictures, so that a
    // rebuild with the same pictures keeps the shared surfaces instead of
    // reading them again.
    std::vector<TImg> previous;
    if (auto it = Cache().find(key); it != Cache().end()) {
        previous = std::move(it->second);
        Cache().erase(it);
    }
    std::vector<TImg> pieces;
    const std::string side = CurrentInterfaceSide();
    if (const std::vector<TComp>* items = FindComposition(element.Composition)) {
        // Comes before the loop because the loop reads tile sizes and repeats from the element;
        // without measure they must already be filled in.
        if (measure) MeasureElement(element, ownAnchors);
        for (int32_t i = 0; i < static_cast<int32_t>(items->size()); ++i) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            std::string anchor, name;
            GetCompItem(element.Composition, i, x, y, w, h, anchor, name);
            if (!ownAnchors) anchor = element.Kind;
            if (addElementPosition) {
                x += element.X;
                y += element.Y;
            }
            const int32_t col = AnchorColumn(anchor), row = AnchorRow(anchor);
            // Item positions describe a single repeat, so pieces of the right column move past the
            // added ones: with TileWidth 20 and RepeatX 3, x = 30 becomes 70. The middle column
            // stays put and is stretched instead.
            if (col == 2) x += element.TileWidth * (element.RepeatX - 1);
            if (row == 2) y += element.TileHeight * (element.RepeatY - 1);
            const bool stretchW = col == 1, stretchH = row == 1;
            // A corner (or empty) anchor is a plain piece; an edge or the middle is stretched and tiled.
            const bool plain = anchor.empty() || ((col == 0 || col == 2) && (row == 0 || row == 2));
            TDXImage2* picture = TDXControl::Make<TDXImage2>(parent, x, y, 0, 0, plain ? u"Img(" + Wide(name) + u")" : u"");
            picture->OwnedByParent = true; // freed with its key
            picture->Tiled = !plain;
            // A leading 1024 gives way to the result of ResolutionClass. The control was named
            // above, so its name keeps the 1024.
            if (name.rfind("1024", 0) == 0) name = ResolutionClass() + name.substr(4);
            const std::string file = side + "\\edit\\" + name + ".tga";
            // A missing file raises nothing: the piece is still made and cached, with a zero size
            // in each direction that is not stretched.
            if (DataFileExists("Interface\\" + file)) {
                picture->LoadImage(file, 255);
                picture->Picture->Activate();
            }
            const int32_t pw = picture->Loaded ? picture->Picture->width : 0;
            const int32_t ph = picture->Loaded ? picture->Picture->height : 0;
            if (plain) {
                picture->Width = pw;
                picture->Height = ph;
            } else {
                picture->Width = stretchW ? element.RepeatX * element.TileWidth : pw;
                picture->Height = stretchH ? element.RepeatY * element.TileHeight : ph;
            }
            picture->Realign();
            pieces.push_back(TImg{x, y, anchor, picture, nullptr});
        }
    }
    if (!element.CaptionColor.empty()) {
        const int32_t x = addElementPosition ? element.X : 0, y = addElementPosition ? element.Y : 0;
        TText* caption = TDXControl::Make<TText>(parent, x, y, element.Width, element.Height, u"");
        caption->OwnedByParent = true;
        caption->X = element.Width / 2;
        caption->Y = element.Height / 2;
        caption->Centred = true;
        caption->ColorEntry = element.CaptionColor;
        if (!element.CaptionText.empty()) caption->Text = element.CaptionText;
        pieces.push_back(TImg{element.Width / 2, element.Height / 2, std::string(), nullptr, caption});
    }
    // Stored even when no piece was made, so the key then counts and is found with an empty list.
    Cache()[key] = std::move(pieces);
    for (TImg& p : previous) {
        if (p.picture) p.picture->Destroy();
        if (p.caption) p.caption->Destroy();
    }
}

} // namespace korv
