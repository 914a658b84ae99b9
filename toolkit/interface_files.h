#pragma once
// The three interface definition files of one interface side and their
// lists: the picture sizes ("Interface\<side>\edit\sizes.txt"), the templates
// of elements ("Interface\UIDlg<side>.txt") and the compositions of pictures
// ("Interface\UIComp<side>.txt"), with the lookups screens and skinned
// controls use: copying an element out of a template, reading a composition
// item and measuring an element from its composition. Main thread only.
//
// The files come from the data paks and from mods, so every number is
// checked: positions within +-32767, repeats 0..1024, picture sizes
// 0..16384, anchors one of the nine names or empty. A malformed line fails
// with the file, the line number and what is wrong.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/element.h"

namespace korv {

// "Alien", "Amer", "Rus" or "Arab" from InterfaceKind; any other kind leaves side unchanged.
void GetInterfaceSide(std::string& side);
// The same as a value ("Amer" when the kind names no side).
std::string CurrentInterfaceSide();
// "800" or "640" for those screen widths, else "1024".
std::string ResolutionClass();

// The file names of a side.
std::string ImageSizesFile(const std::string& side);
std::string UITemplatesFile(const std::string& side);
std::string UICompositionsFile(const std::string& side);

// Each reader empties its list and fills it from the text; fileName names
// the file in error texts.
void ParseImageSizes(const std::string& text, const std::string& fileName);
void ParseUITemplates(const std::string& text, const std::string& fileName);
void ParseUICompositions(const std::string& text, const std::string& fileName);
// The same from the data paks for the current interface side; a missing file
// raises "I/O error: file not found (<name>)".
void LoadImageSizes();
void LoadUITemplates();
void LoadUICompositions();
// Called by LoadUITemplates while InterfaceKind is 0: the game screen forgets
// the interface kind whose pictures it loaded last (installed by the game screen).
extern std::function<void()> ResetLoadedInterfaceKindHook;
// All three, as a change of side or data set does.
void LoadInterfaceFiles();
// Empties the three lists.
void ClearInterfaceFiles();

// The size of a picture name (case-insensitive); false when it is not listed.
bool FindImageSize(const std::string& name, int32_t& width, int32_t& height);
// The elements of a template in file order; nullptr for an unknown one.
const std::vector<OElement>* FindTemplate(const std::string& name);
// The items of a composition; nullptr for an unknown one.
const std::vector<TComp>* FindComposition(const std::string& name);
size_t ImageSizeCount();
size_t TemplateCount();
size_t CompositionCount();

// Copies the first element of that exact ElementName out of the template
// into element (all fields but OriginX and OriginY); leaves element alone
// and returns false when the template or the element does not exist.
bool FindTemplateElement(const std::string& templateName, const std::string& elementName, OElement& element);
void CopyElement(const OElement& source, OElement& target);

// Item index of a composition: position and anchor, the picture name (a
// leading "1024" becomes the resolution class, then lower case) and its
// size from the size list (0 x 0 when not listed). An index out of range
// raises "Name_of_Comp: <composition>\rItemIndex: <index>"; an unknown
// composition leaves the outputs untouched and returns false.
bool GetCompItem(const std::string& composition, int32_t index, int32_t& x, int32_t& y, int32_t& width,
                 int32_t& height, std::string& anchor, std::string& pictureName);

// Origin, size and tile sizes of the element from its composition. With own
// anchors off every item takes the element's Kind as its anchor.
void MeasureElement(OElement& element, bool ownAnchors);

// The anchor's column (0 left, 1 middle, 2 right) and row; -1 for a name
// that is none of the nine (an empty one is "Left top").
int32_t AnchorColumn(const std::string& anchor);
int32_t AnchorRow(const std::string& anchor);

} // namespace korv
