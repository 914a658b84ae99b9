#include "gameui/screen_ui_entries.h"

#include "core/cp1252.h"
#include "graphics/ui_params.h"

namespace korv::gameui {

const std::vector<std::string>& GameScreenUIEntries() {
    static const std::vector<std::string> entries = {
        "gamescreen",         "Minimap",         "FacePanel",      "HintPanel",
        "CommButtons",        "CommButtonsSize", "CommPanelCombos", "CommPanelTurretComboBox",
        "CommPanelHint",      "ResourcePanelMaterial1", "ResourcePanelMaterial2", "ResourcePanelMaterial3",
        "ResourcePanelEnergy", "ToolBarButton1", "LogForm",
    };
    return entries;
}

std::vector<std::string> MissingGameScreenUIEntries() {
    const std::vector<std::string> names = UIParameterNames();
    std::vector<std::string> problems;
    if (names.empty()) return problems;
    for (const std::string& entry : GameScreenUIEntries()) {
        bool found = false;
        for (const std::string& n : names) found = found || AsciiUpper(n) == AsciiUpper(entry);
        if (!found)
            problems.push_back("Interface\\ui.txt has no entry \"" + entry +
                               "\", which the game screen needs (a file cut short); no game can start");
    }
    return problems;
}

} // namespace korv::gameui
