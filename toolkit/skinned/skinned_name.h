#pragma once
// How a skinned control finds its element: from its name. Frames, scroll
// bars, lists, combo boxes and edits are named "template:element|instance";
// buttons and check boxes "template:element|caption$instance". A name
// without ":" is only a template name and names no element.
#include <string>

namespace korv {

struct TSkinName {
    std::string Template, Element, Instance;
    std::u16string Caption; // buttons and check boxes only
};

TSkinName ParseFrameName(const std::u16string& name);
TSkinName ParseButtonName(const std::u16string& name);

// The hook through which skinned controls play their interface sounds
// (a file below the sound folder, at the effects volume). Unset: silent.
extern void (*SkinSoundHook)(const std::string& file);

} // namespace korv
