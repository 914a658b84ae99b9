/*
 * Five global slots carry a failure text from worker threads to RaiseWorkerErrors, which throws it
 * on the calling thread; the slot is not emptied by that, so later calls throw again.
 */
#include "toolkit/error_slots.h"

#include "platform/error.h"

namespace korv {

TErrorSlot MouseThreadError("Mouse thread error:  ");
TErrorSlot SoundThreadError("Sound thread error:  ");
TErrorSlot MusicThreadError("Music thread error:  ");
TErrorSlot MasterServerThreadError("MasterServer thread error:  ");
TErrorSlot MultiplayerError("Multiplayer fatal error:  ");

void TErrorSlot::Publish(const std::string& text) {
    const std::string* fresh = new std::string(text);
    const std::string* expected = nullptr;
    // Succeeds only while the slot is null; a losing thread frees its own copy. The release side
    // makes the string's contents visible to the acquiring load in Text.
    if (!text_.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) delete fresh;
}

std::optional<std::string> TErrorSlot::Text() const {
    if (const std::string* t = text_.load(std::memory_order_acquire)) return *t;
    return std::nullopt;
}

void TErrorSlot::Clear() { delete text_.exchange(nullptr, std::memory_order_acq_rel); }

void RaiseWorkerErrors() {
    for (const TErrorSlot* slot :
         {&MouseThreadError, &SoundThreadError, &MusicThreadError, &MasterServerThreadError, &MultiplayerError})
        if (auto text = slot->Text()) throw Error(slot->Prefix() + *text);
}

} // namespace korv
