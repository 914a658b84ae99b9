#pragma once
// Switching the mod while the program runs: by the name the mods screen
// shows, by folder, or for a multiplayer game being joined; then the mod
// and sound paks, the allow and disallow lists, the checksum the join check
// compares and, through hooks, everything above the session that depends on
// the data.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::session {

// The parts above the session. The defaults do nothing and never wait.
class TModActivationHooks {
public:
    virtual ~TModActivationHooks() = default;
    // Asks the sound thread to pause and waits at most timeout_ms for it;
    // false when it did not answer in time.
    virtual bool PauseSound(int32_t /*timeout_ms*/) { return true; }
    virtual void ResumeSound() {}
    // Frees both sound paks, remembering the threads that owned them.
    virtual void ReleaseSoundPaks() {}
    // Opens both sound paks (on the mod pak, or on a folder as overlay) and
    // binds them to the remembered threads.
    virtual void OpenSoundPaks(const std::string& /*path*/, bool /*is_pak*/) {}
    // Language, texts, fonts and dialog answers; then the profile of the
    // new mod branch; then the interface definitions, surfaces, forms,
    // cursors and the menu background.
    virtual void ReloadTexts() {}
    virtual void ReloadProfile() {}
    virtual void ReloadInterface() {}
    // The multiplayer create/join form while it is rebuilt: the network
    // threads' in-use flag, the rebuilding flag, and one millisecond's wait.
    virtual bool NetworkFormInUse() { return false; }
    virtual void SetFormsRebuilding(bool /*on*/) {}
    virtual void WaitOneMillisecond() {}
};
void SetModActivationHooks(TModActivationHooks* hooks);
// The installed hooks (the default when none is).
TModActivationHooks& ModActivationHooks();

// Hooks that answer some of the questions and pass every other one on to
// the hooks that were installed before them (the menus answer the texts,
// the profile and the interface; the sound system its paks).
class TModActivationHooksOver : public TModActivationHooks {
public:
    // Installs these hooks over the ones installed now.
    void Install();
    bool PauseSound(int32_t timeout_ms) override { return Next().PauseSound(timeout_ms); }
    void ResumeSound() override { Next().ResumeSound(); }
    void ReleaseSoundPaks() override { Next().ReleaseSoundPaks(); }
    void OpenSoundPaks(const std::string& path, bool is_pak) override { Next().OpenSoundPaks(path, is_pak); }
    void ReloadTexts() override { Next().ReloadTexts(); }
    void ReloadProfile() override { Next().ReloadProfile(); }
    void ReloadInterface() override { Next().ReloadInterface(); }
    bool NetworkFormInUse() override { return Next().NetworkFormInUse(); }
    void SetFormsRebuilding(bool on) override { Next().SetFormsRebuilding(on); }
    void WaitOneMillisecond() override { Next().WaitOneMillisecond(); }

protected:
    TModActivationHooks& Next();

private:
    TModActivationHooks* next_ = nullptr;
};

// The longest waits of ActivateMod; a wait that runs out is logged and the
// switch goes on.
constexpr int32_t kSoundPauseTimeoutMs = 2000;
constexpr int32_t kNetworkFormWaitMs = 2000;

// With a mod, ladder games are offered only for an official mod or with
// the developer switch.
extern bool ModDeveloperSwitch;

// The folder names of the mods (their ini files in the program's "mods"
// folder), sorted.
std::vector<std::string> LocalMods();

// "Default" selects no mod. False when no mod shows that name.
bool SelectModByName(const std::string& display_name);
// Empty selects no mod. Raises for a name that is not one plain folder name.
void SelectModByDir(const std::string& dir_name);
// Only a mod of LocalMods (letter case aside), or no mod for an empty name;
// false, with nothing changed, for any other name.
bool SelectModForLobby(const std::string& dir_name);
void ActivateMod();
// CRC-32 of the active mod's mod.kvp; 0 without a mod or for a folder mod.
uint32_t ComputeModPakCrc();

} // namespace korv::session
