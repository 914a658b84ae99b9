#include "multiplayer/refusals.h"

#include "core/log.h"

namespace korv::multiplayer {

namespace {
constexpr TLogChannel kMultiplayerLogChannel = 7;
} // namespace

const char* RefusalText(TRefusal refusal) {
    switch (refusal) {
    case TRefusal::TagFailed: return "datagram whose tag or counter fails";
    case TRefusal::UnsealedKind: return "open datagram of a kind that must be sealed";
    case TRefusal::BatchOutsideGame: return "tick batch outside a game";
    case TRefusal::TickQueueFull: return "ticks beyond the tick window";
    case TRefusal::MessageListFull: return "server message list full: its oldest forgotten";
    case TRefusal::ServerInfoUnasked: return "server info that answers no search";
    case TRefusal::LanListFull: return "server info beyond the LAN list";
    case TRefusal::CandidateNotBound: return "candidate announce from an address not its slot's";
    case TRefusal::CandidateLostHost: return "candidate announce of the lost host";
    case TRefusal::BatchUnsigned: return "tick batch without its server's signature";
    case TRefusal::CommandUnsigned: return "command without its owner's signature";
    case TRefusal::CommandReplayed: return "command whose number its owner used before";
    case TRefusal::HandOverTooSoon: return "tick hand-over asked again too soon";
    case TRefusal::HostLostWhileHeard: return "host lost while the server is heard";
    case TRefusal::HostLostTooFast: return "host lost claims faster than their rate";
    case TRefusal::CommandNotOwn: return "command not the sender's own next one";
    case TRefusal::ChatTooFast: return "chat line faster than its rate";
    case TRefusal::RecipientListFull: return "message list of a player full: its oldest forgotten";
    case TRefusal::MessageResendTooSoon: return "message resend asked again too soon";
    case TRefusal::TickResendTooSoon: return "tick resend asked again too soon";
    case TRefusal::StatusTooFast: return "keep-alive faster than its answers";
    case TRefusal::StrangerTooFast: return "answer to a non-member over their rate";
    case TRefusal::SpeedOutOfRange: return "speed step past the game's speeds";
    case TRefusal::HandedTickOutOfWindow: return "handed-over tick outside the window";
    case TRefusal::HandedTickUnsigned: return "handed-over ticks no server followed signed";
    case TRefusal::HandedTickTwoContents: return "handed-over tick signed with two contents";
    case TRefusal::HandedTickUnproven: return "ticks a survivor held and did not hand over";
    case TRefusal::HostFlagFromNetwork: return "host flag in a join from the network";
    case TRefusal::JoinOtherKey: return "join from a player's address under another key";
    case TRefusal::JoinKeyHeld: return "join under a key a player holds";
    case TRefusal::JoinBusy: return "join answered busy";
    case TRefusal::JoinUnproven: return "join never proved its key";
    case TRefusal::JoinAnswerOtherKey: return "join answer under another server key";
    case TRefusal::JoinAnswerNotOurs: return "join answer without this join's nonce";
    case TRefusal::Count: break;
    }
    return "?";
}

void TRefusals::Note(TRefusal refusal) {
    if (counts_[size_t(refusal)].fetch_add(1) == 0) {
        DebugLog(kMultiplayerLogChannel, "Multiplayer " + who_ + " refused: " + RefusalText(refusal) +
                                             " (logged once, counted from here on)");
    }
}

std::string TRefusals::Summary() const {
    std::string out;
    for (size_t i = 0; i < counts_.size(); ++i) {
        if (const int64_t n = counts_[i].load(); n > 0) {
            if (!out.empty()) out += "; ";
            out += RefusalText(TRefusal(i));
            out += ' ';
            out += std::to_string(n);
        }
    }
    return out;
}

} // namespace korv::multiplayer
