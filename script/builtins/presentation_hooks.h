#pragma once
// What the mission built-ins ask of the sound, the interface and the game
// screens: speech, questions, the team and skill screens, the victory
// screen and the info lines. Presentation only: nothing here feeds back
// into the simulation except the player's choices on a screen, which every
// machine takes from the same place. With nothing installed nothing is
// played or shown, a question takes its first answer and a screen closes at
// once.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct tclovek;

// A screen's people lists as the team selection screen sees them.
struct TTeamSelection {
    std::string title;
    int32_t minimum = 0, maximum = 0;
    // Lists 2..5 at [0..3]: unit numbers with their two flag bytes.
    struct TPerson {
        int32_t unit = 0;
        uint8_t flag_b = 0, flag_c = 0;
    };
    std::vector<TPerson> lists[4];
    // Classes 1..21 at [1..21]: switched on, with their minimum and maximum.
    bool class_on[22] = {};
    int32_t class_min[22] = {}, class_max[22] = {};
    // What the screen leaves: the chosen units in its order.
    std::vector<int32_t> chosen;
};

// The victory screen's record.
struct TMissionResult {
    std::u16string text;
    int32_t medal_count = 4;
    bool gained[4] = {};
    std::u16string medal_text[4];
};

class TScriptPresentationHooks {
public:
    virtual ~TScriptPresentationHooks() = default;
    // --- Speech ---
    // The length of a dialogue wave in milliseconds, -1 when there is none;
    // by default read from the game's sound paks, so that a line lasts as
    // long with the sound as without it.
    virtual int32_t DialogWaveLength(const std::string& wave);
    virtual void PlayRadioSound() {}
    virtual void SayDialog(const tclovek* /*speaker*/, const std::string& /*wave*/, const std::string& /*text*/,
                           bool /*radio*/) {}
    virtual void PlaySpeechEffect(const std::string& /*wave*/) {}
    virtual std::string CharacterName(const tclovek* speaker);
    virtual std::string CleanDialogText(const std::string& text) { return text; }
    // --- Questions: the 0-based position of the chosen answer ---
    virtual int32_t AskQuery(const std::string& /*question*/, const std::vector<std::string>& /*answers*/) {
        return 0;
    }
    // --- Campaign screens ---
    // The team selection; the default leaves the screen's own choice
    // (`chosen` filled by the caller) as it is.
    virtual void ShowTeamSelection(TTeamSelection& /*screen*/) {}
    // The skill screen: the skill (1..4) chosen per person, 0 for none.
    virtual std::vector<int32_t> ShowSkillScreen(const std::string& /*text*/, const std::vector<int32_t>& people,
                                                 int32_t /*points*/) {
        return std::vector<int32_t>(people.size(), 0);
    }
    // --- Mission end ---
    virtual void StopAllSounds() {}
    virtual void UpdateMusicNow() {}
    virtual void ShowVictory(const TMissionResult& /*result*/) {}
    // --- Info lines of the game screen (1..4) ---
    virtual void ShowInfoLine(int32_t /*line*/, const std::string& /*text*/) {}
    virtual void HideInfoLine(int32_t /*line*/) {}
    // --- Unit lists and panels ---
    // Units changed side: the interface's unit lists are built again.
    virtual void UnitListChanged() {}
    // The information panel of the selection's leader shows new values.
    virtual void RefreshInfoPanel() {}
    // --- Objectives and hints ---
    // The player's option to open the objectives window by itself.
    virtual bool AutoShowObjectives() { return true; }
    virtual void ShowMissionObjectives(const std::vector<std::u16string>& /*lines*/) {}
    // The objectives changed while the window stays closed.
    virtual void NotifyObjectivesChanged() {}
    virtual void ShowGameHint(const std::u16string& /*text*/, int32_t /*ms*/, int32_t /*kind*/, int32_t /*x*/,
                              int32_t /*y*/) {}
    // A message-log entry without a unit.
    virtual void AddLogMessage(const std::u16string& /*text*/, int32_t /*kind*/, int32_t /*a*/, int32_t /*b*/,
                               int32_t /*c*/) {}
    // --- Fog display of the local side ---
    virtual void DeselectAll() {}
    // --- Effects, display and sound ---
    virtual void AddExplosion(int32_t /*x*/, int32_t /*y*/, int32_t /*kind*/, int32_t /*a*/, int32_t /*b*/,
                              int32_t /*c*/, int32_t /*d*/) {}
    // The stored display settings (the profile's values).
    virtual int32_t GraphicsGamma() { return 0; }
    virtual int32_t GraphicsBrightness() { return 0; }
    // Applies the display ramp; -1 leaves that setting to the display.
    virtual void ApplyGammaRamp(int32_t /*brightness*/, int32_t /*gamma*/) {}
    // A sound file without position at the default volume.
    virtual void PlaySoundFile(const std::string& /*file*/) {}
    virtual bool IsMusicPlaying() { return false; }
    // --- The video over the minimap ---
    // Whether the current mod's folder holds the video of that plain name
    // (name + ".avi").
    virtual bool MinimapVideoExists(const std::string& /*name*/) { return false; }
    // Sets the game screen's minimap-video flag to `flag`, plays the video
    // (with name + ".wav" when there is one) and shows its control; its end
    // hides the control and sets the flag.
    virtual void PlayMinimapVideo(const std::string& /*name*/, bool /*loop*/, bool /*flag*/) {}
    virtual void StopMinimapVideo() {}
    virtual bool MinimapVideoActive() { return false; }
};
void SetScriptPresentationHooks(TScriptPresentationHooks* hooks); // null: the silent default
TScriptPresentationHooks& ScriptPresentation();

} // namespace korv
