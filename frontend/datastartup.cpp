#include "frontend/datastartup.h"

#include <cstdio>
#include <cstdlib>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pak.h"
#include "world/sides.h"

namespace korv {

namespace {

std::string Upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

} // namespace

std::optional<int> RunDataStartup(const std::vector<std::string>& args) {
    PakUnitStart();
    // The libraries above the core that have landed take their part.
    DataSetupHooks.GetModKeyPrefix = GetModKeyPrefix;
    DataSetupHooks.SetCurrentProfile = SetCurrentProfile;
    CampaignNationHook = GetCampaignNation;
    // The unit's finalisation: the paks close before the pak unit's own
    // globals go away at exit.
    std::atexit([] { DataSetupShutdown(); });
    TDataSetupReport report;
    std::optional<int> code;
    try {
        code = DataSetup(args, &report);
    } catch (const TextsFileError& e) {
        FatalTextError(e.text());
    } catch (const Error& e) {
        FatalExitBox(e.text());
    }
    if (code) return code;
    std::printf("KorvFull: data set-up done (game folder %s).\n", GameFolder().c_str());
    for (const auto& line : report.lines) std::printf("  %s\n", line.c_str());

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = Upper(args[i]);
        // "FORCEINSTLANG" and a code: the installation's language replaces
        // the one found in the data.
        if (a == "FORCEINSTLANG" && i + 1 < args.size()) {
            IniLanguage = Upper(args[i + 1]);
            DetectLanguage();
            LanguageFromCommandLine(args);
            try {
                LoadTextsBin();
            } catch (const Error& e) {
                FatalTextError(e.text());
            }
            SideWord1 = TextById(996);
            SideWord2 = TextById(997);
            if (DataSetupHooks.LoadGameFonts) DataSetupHooks.LoadGameFonts();
            std::printf("  language forced: %s\n", LangCode.empty() ? "English" : LangCode.c_str());
        }
    }
    for (const auto& arg : args) {
        if (Upper(arg) != "TXTBINTOTXT") continue;
        std::printf("  texts written to %s\n", DumpTextsToFile().c_str());
        break;
    }
    return std::nullopt;
}

} // namespace korv
