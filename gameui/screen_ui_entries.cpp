/*
 * Checks the names read from ui.txt against a fixed list of required entries and puts the missing
 * ones into a single problem text.
 */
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
    if (names.empty()) return {};
    std::string lacking;
    for (const std::string& entry : GameScreenUIEntries()) {
        bool found = false;
        // Upper and lower case count as equal, so MINIMAP in the file satisfies Minimap.
        for (const std::string& n : names) found = found || AsciiUpper(n) == AsciiUpper(entry);
        // Each name is quoted, with a comma before all but the first: Minimap and LogForm give
        // "Minimap", "LogForm".
        if (!found) lacking += (lacking.empty() ? "\"" : ", \"") + entry + "\"";
    }
    if (lacking.empty()) return {};
    return {"Interface\\ui.txt lacks entries the game screen needs: " + lacking +
            " (a file cut short); no game can start"};
}

} // namespace korv::gameui
