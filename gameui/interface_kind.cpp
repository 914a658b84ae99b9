/*
 * Packs side and screen width into one kind number and unpacks it into side names and folder
 * paths.
 */
#include "gameui/interface_kind.h"

#include "core/cp1252.h"

namespace korv::gameui {

int32_t ChooseInterfaceKind(int32_t screenWidth, int32_t nation) {
    const int32_t base = screenWidth == 640 ? 7 : screenWidth == 800 ? 4 : 1;
    // Each width owns three consecutive kinds: width 800 with nation 2 gives 4 + 2 = 6, whose
    // folder is "Arab\800\".
    return base + (nation == 2 ? 2 : nation == 3 ? 1 : 0);
}

std::string InterfaceSideName(int32_t kind) {
    if (IsAmerKind(kind)) return "Amer";
    if (IsRusKind(kind)) return "Rus";
    if (IsArabKind(kind)) return "Arab";
    return "Alien";
}

std::string InterfaceSideFolder(int32_t kind) { return InterfaceSideName(kind) + "\\"; }

std::string InterfaceFolder(int32_t kind) {
    // Kind 0 still has the side folder "Alien\", but no folder per resolution.
    if (kind < 1 || kind > 9) return "";
    const char* res = kind <= 3 ? "1024" : kind <= 6 ? "800" : "640";
    return InterfaceSideFolder(kind) + res + "\\";
}

int32_t KindOfPictureName(const std::string& picture) {
    const std::string p = AsciiUpper(picture.substr(0, 2));
    if (p == "AM") return 1;
    if (p == "RU") return 2;
    if (p == "AR") return 3;
    return -1;
}

} // namespace korv::gameui
