#pragma once
// What the protocol refuses of a peer for a bound or a rule of ownership.
// Every datagram may come from an attacker, so a refusal is routine: each
// kind is counted, and logged once per session or server (channel 7), so a
// flood leaves one line and a test or the report at the end can see it.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace korv::multiplayer {

enum class TRefusal : uint8_t {
    // Both.
    TagFailed,             // a sealed datagram whose tag or counter fails, or from no known peer
    UnsealedKind,          // an open datagram of a kind that must be sealed
    // Session.
    BatchOutsideGame,      // a tick batch while no game loads or runs
    TickQueueFull,         // the ticks waiting for the game fill their window
    MessageListFull,       // the server's messages fill their list: the oldest is forgotten
    ServerInfoUnasked,     // a LAN server info that answers no search of ours
    LanListFull,           // the LAN list holds as many games as it keeps
    CandidateNotBound,     // a candidate announce from another address than its slot's
    CandidateLostHost,     // a candidate announce of the host that quit or was declared lost
    BatchUnsigned,         // a tick batch without the signature of the server it came from
    CommandUnsigned,       // a command in a tick without its owner's signature (not run anywhere)
    CommandReplayed,       // a command in a tick whose number its owner used before (not run anywhere)
    HandOverTooSoon,       // a candidate asks for the ticks again too soon
    HostLostWhileHeard,    // a player's "host lost" while this machine hears the server
    HostLostTooFast,       // "host lost" claims of a player faster than their rate
    // Server.
    CommandNotOwn,         // a command under another slot, out of order, or with a separator
    ChatTooFast,           // chat lines faster than a player may send them
    RecipientListFull,     // a player's message list is full: its oldest is forgotten
    MessageResendTooSoon,  // message resends asked again too soon
    TickResendTooSoon,     // tick resends asked again too soon
    StatusTooFast,         // keep-alives faster than they are answered
    StrangerTooFast,       // answers to non-members over their rate
    SpeedOutOfRange,       // a speed step past the game's speeds
    HandedTickOutOfWindow, // a survivor's ticks beyond the window of a host change
    HandedTickUnsigned,    // handed-over ticks that no server the players followed signed
    HandedTickTwoContents, // a handed-over tick that the same server signed with other content
    HandedTickUnproven,    // ticks a survivor said it holds and did not hand over in time
    HostFlagFromNetwork,   // a join with the host flag that the host's own program did not seal
    JoinOtherKey,          // a join from a player's address under another key
    JoinKeyHeld,           // a join under a key that a player holds (from another address)
    JoinBusy,              // a join answered "busy": over the budget of its address or network
    JoinUnproven,          // a pending join that never sealed a datagram under its key
    JoinAnswerOtherKey,    // a join answer under another server key than the join's first answer
    JoinAnswerNotOurs,     // a join answer that does not carry this join's nonce
    Count
};

const char* RefusalText(TRefusal refusal);

class TRefusals {
public:
    explicit TRefusals(std::string who) : who_(std::move(who)) {}
    // Any thread.
    void Note(TRefusal refusal);
    int64_t Count(TRefusal refusal) const { return counts_[size_t(refusal)].load(); }
    // "text n; text n" of every kind refused so far; empty when none.
    std::string Summary() const;

private:
    std::string who_;
    std::array<std::atomic<int64_t>, size_t(TRefusal::Count)> counts_{};
};

} // namespace korv::multiplayer
