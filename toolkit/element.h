#pragma once
// The records of the interface definition files: one element of a template
// (a frame, button, scroll bar, check box, combo box, area or text, pointing
// at a composition of pictures) and one item of a composition (a picture
// name with its position and anchor).
#include <cstdint>
#include <string>

namespace korv {

struct OElement {
    int32_t X = 0, Y = 0;             // position within the dialog or control
    int32_t OriginX = 0, OriginY = 0; // smallest item position (MeasureElement)
    int32_t RepeatX = 0, RepeatY = 0; // how often the middle pieces repeat
    int32_t Width = 0, Height = 0;    // measured, or from the file for areas and texts
    int32_t TileWidth = 0, TileHeight = 0;
    // The kind word ("FrameFlow", "Frame", "ButtonFlow", "Button", "Scrollbar",
    // "Checkbox", "Combobox", "Area", "Text"); a caller that measures or builds
    // with own anchors off puts the anchor forced on every item here instead.
    std::string Kind;
    std::string ElementName;
    std::string Composition;
    std::u16string CaptionText; // filled by the controls, never by the file
    std::string CaptionColor;   // UI colour entry of the caption; empty = no caption piece
    bool NoCenter = false, NotVisible = false, NotEnabled = false;
};

struct TComp {
    int32_t X = 0, Y = 0; // relative to the composition's origin
    std::string Anchor;
    std::string Name; // the picture name
};

// The nine anchors; the middle column and row are the parts that repeat. An
// empty anchor counts as "Left top".
inline constexpr const char* kAnchorNames[9] = {"Left top",    "Middle top",    "Right top",
                                                "Left middle", "Middle middle", "Right middle",
                                                "Left bottom", "Middle bottom", "Right bottom"};

} // namespace korv
