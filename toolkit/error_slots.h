#pragma once
// Where worker threads leave the text of a failure for the main thread. A
// slot is written once (the first text stays) and published atomically, so
// the message loop can test it on every pass without a lock.
#include <atomic>
#include <optional>
#include <string>

namespace korv {

class TErrorSlot {
public:
    explicit TErrorSlot(const char* prefix) : prefix_(prefix) {}
    ~TErrorSlot() { Clear(); }
    TErrorSlot(const TErrorSlot&) = delete;
    TErrorSlot& operator=(const TErrorSlot&) = delete;

    // Any thread: stores the text unless one is already there.
    void Publish(const std::string& text);
    // The text, if one was stored; the slot keeps it.
    std::optional<std::string> Text() const;
    const char* Prefix() const { return prefix_; }
    // Empties the slot (tests; no writer may run).
    void Clear();

private:
    const char* prefix_;
    std::atomic<const std::string*> text_{nullptr};
};

extern TErrorSlot MouseThreadError;
extern TErrorSlot SoundThreadError;
extern TErrorSlot MusicThreadError;
extern TErrorSlot MasterServerThreadError;
extern TErrorSlot MultiplayerError;

// Raises the first stored text of the worker slots, in this order, with its slot's prefix.
void RaiseWorkerErrors();

} // namespace korv
