#pragma once
// Building an element of a template as child controls: one picture control
// per composition item (corner pieces at their size, edge and middle pieces
// stretched over their repeats with the picture tiled) and a caption piece
// when the element has a caption colour. The pieces of one look of one
// control are kept in the piece cache under "template composition instance";
// building the same key again frees the previous pieces first.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/element.h"

namespace korv {

class TDXControl;
class TDXImage2;
class TText;

struct TImg {
    int32_t x = 0, y = 0; // relative to the parent control
    std::string anchor;
    TDXImage2* picture = nullptr;
    TText* caption = nullptr;
};

// "template composition instance" (the instance may be empty: the trailing blank stays).
std::string PieceKey(const std::string& templateName, const std::string& composition, const std::string& instance);

// Builds the pieces of element under parent. measure: MeasureElement first;
// addElementPosition: the pieces move by the element's X and Y; ownAnchors
// off: every item takes the element's Kind as its anchor.
void BuildElementPieces(const std::string& templateName, OElement& element, const std::string& instance, bool measure,
                        bool addElementPosition, TDXControl* parent, bool ownAnchors);
void ShowElementPieces(const std::string& key, bool visible);
void MoveElementPieces(const std::string& key, int32_t x, int32_t y);
// Frees the controls cached under the key and forgets it.
void FreeElementPieces(const std::string& key);
// The pieces under a key; nullptr for an unknown key.
const std::vector<TImg>* FindElementPieces(const std::string& key);
size_t ElementPieceKeyCount();
// Frees every cached piece (a change of the interface files, shut-down).
void FreeAllElementPieces();

} // namespace korv
