/*
 * Turns the host's choice of map, game type or option into settings for the given sender; choosing
 * a map goes through ChooseGameType with the folder's first type.
 */
#include "multiplayer/lobby/map_choice.h"

namespace korv::multiplayer {

std::string MapNameOf(const std::string& folder, const std::string& type) { return folder + "\\" + type; }

std::string ChooseMap(const TSettingSender& send, const std::string& folder, bool ladder) {
    return ChooseGameType(send, folder, FirstGameType(folder, ladder));
}

std::string ChooseGameType(const TSettingSender& send, const std::string& folder, const std::string& type) {
    const std::string map = MapNameOf(folder, type);
    send(kSettingMapName, 0, map, 0, 0);
    return map;
}

void SendOptionDefaults(const TSettingSender& send, const tmultidesc& desc) {
    // Number edits are passed over here and in SendOptionChange.
    for (const TMultiDescOption& o : desc.entries)
        if (o.kind != TMultiOptionKind::NumEdit) send(kSettingOption, o.index, "", 0, o.value);
}

void SendOptionChange(const TSettingSender& send, const TMultiDescOption& option, int32_t item) {
    if (option.kind == TMultiOptionKind::NumEdit) return;
    // For a check box, item 0 sends 1 and item 1 sends 0.
    send(kSettingOption, option.index, "", 0, OptionValueOfItem(option, item));
}

} // namespace korv::multiplayer
