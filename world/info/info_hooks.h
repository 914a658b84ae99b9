#pragma once
// What the info texts and the speaker line ask of the parts above the world
// model: the interface's translated character names, and the dialogue
// player's state (the speech being spoken, its speaker and text, whether its
// sound still plays, the subtitle option and the animation clock). With
// nothing installed names are shown as stored and nobody speaks.
#include <cstdint>
#include <string>

namespace korv {

class TInfoTextHooks {
public:
    virtual ~TInfoTextHooks() = default;
    // The translated character name of a stored name; the default widens it.
    virtual std::u16string CharacterName(const std::string& name);
    // The speech handle, -1 when nothing is spoken; clearing sets it to -1.
    virtual int32_t SpeechHandle() { return -1; }
    virtual void ClearSpeechHandle() {}
    virtual int32_t SpeakerNumber() { return 0; }
    virtual std::u16string DialogueText() { return {}; }
    virtual bool IsPlaying(int32_t /*handle*/) { return false; }
    virtual bool SubtitlesOn() { return false; }
    // The frame step's animation clock (system milliseconds / 30).
    virtual int32_t AnimationClock() { return 0; }
};

// The installed hooks (never nil).
TInfoTextHooks& InfoTextHooks();
// Installs hooks; nil goes back to the default. The caller keeps ownership.
void SetInfoTextHooks(TInfoTextHooks* hooks);

} // namespace korv
