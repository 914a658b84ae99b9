#pragma once
// What a third party must be able to check later is signed (Ed25519, with the
// key pair whose public key the players know, keyring.h): a player's command
// by its owner, so that no server, old or new, can invent or change it; a
// tick batch by the server that sent it, so that at a host change a survivor
// can prove to the new server which ticks the old one sent. Each signature
// covers a name of its use, so one of a command is never one of a batch.
//   command  "korvath command 1\0", int32 id, int32 time, the text
//   batch    "korvath ticks 1\0", the batch's payload up to its signature
//            (the entries with their command signatures and the signer's slot)
#include "multiplayer/keyring.h"
#include "multiplayer/messages.h"

#include <string_view>

namespace korv::multiplayer {

TSignature SignCommand(const TKeyring& owner, int32_t id, int32_t time, std::string_view text);
bool CommandSigned(const SealPublicKey& owner, int32_t id, int32_t time, std::string_view text,
                   const TSignature& signature);

// Signs a tick batch encoded into the packet (Encode leaves its signature
// zero at the end of the payload), before the packet is sealed.
void SignBatch(const TKeyring& server, tmultipacket& packet);
// Whether a tick batch frame carries the signature of this signer.
bool BatchSigned(const SealPublicKey& signer, const Frame& frame);

} // namespace korv::multiplayer
