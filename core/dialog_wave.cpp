#include "core/dialog_wave.h"

#include <fstream>
#include <memory>

#include "core/datasetup.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/wavfile.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace korv {

bool FindDialogWaveIn(TPak* modPak, TPak* soundPak, std::string& name, const std::string& speechSuffix,
                      const std::string& textSuffix) {
    for (TPak* pak : {modPak, soundPak}) {
        if (pak == nullptr) continue;
        for (const char* prefix : {"Dialogs", "Sound\\Dialogs"}) {
            for (const std::string& suffix : {speechSuffix, textSuffix, std::string("\\")}) {
                const std::string path = prefix + suffix + name;
                if (const TPakDirEntry* e = pak->FindFile(path + ".wav")) {
                    pak->UnFindFile(e);
                    name = path;
                    return true;
                }
            }
        }
    }
    return false;
}

int32_t PakWaveLength(TPak* first, TPak* second, const std::string& name) {
    for (TPak* p : {first, second}) {
        if (p == nullptr) continue;
        try {
            if (auto w = p->OpenWavFile(name, false)) return WaveFormatPlayable(*w) ? WaveMs(*w) : -1;
        } catch (const Error&) {
            return -1;
        }
    }
    return -1;
}

namespace {

std::unique_ptr<TPak> OpenIfThere(const std::string& folder, const std::string& pakName) {
    try {
        return std::make_unique<TPak>("DialogPak", folder, pakName);
    } catch (const Error&) {
        return nullptr;
    }
}

// The game's sound paks as the sound system opens them: Data2, and the
// mod's pak or loose sound folder (the game's sound folder without a mod).
struct TDialogPaks {
    std::string key;
    std::unique_ptr<TPak> sound, mod;
};

TDialogPaks& Paks() {
    static TDialogPaks paks;
    const std::string key = GameFolder() + "|" + (ModActive ? ModName : std::string());
    if (paks.key != key || !paks.sound) {
        paks.key = key;
        paks.sound = OpenIfThere("", "Data2");
        std::string folder, pak;
        if (ModActive) {
            const std::string base = GameFolder() + "mods/" + ModName + "/";
            if (std::ifstream(platform::FindExistingName(base + "mod.kvp")).good()) pak = "|" + base + "mod";
            else folder = base + "sound/";
        } else {
            folder = GameFolder() + "sound/";
        }
        paks.mod = OpenIfThere(folder, pak);
    }
    return paks;
}

} // namespace

int32_t GameDialogWaveLength(const std::string& wave) {
    TDialogPaks& p = Paks();
    // The lookup asks the loose sound folder also without a mod; the
    // length, as the sound system's without a worker, the mod's pak only
    // with one.
    std::string name = wave;
    if (!FindDialogWaveIn(p.mod.get(), p.sound.get(), name, LangFolderSuffix, LangFolderSuffix2)) return -1;
    return PakWaveLength(p.sound.get(), ModActive ? p.mod.get() : nullptr, name + ".wav");
}

} // namespace korv
