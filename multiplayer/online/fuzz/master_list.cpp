// The master-server list and the games' status replies, through the
// program's own path: the master client fetches the list (its HTTP client
// answers from the input), probes every listed game through its passes, and
// a session hands it the info replies (kind 39) that arrive and its timer
// passes, where it probes again and expires.
//
// The input is records (multiplayer/fuzz/records.h). A record whose
// selector has bit 7 set is the master server's reply to the next request:
// a reply starting "OK:" is sent with the rest scrambled by the seed the
// request asked for, so that the list reads as the input gives it. Any
// other record is a datagram to the session, sealed unless bit 5 says
// otherwise, from the game probed n-th (n the selector's bits 0-3; a game
// never probed stands for an address nobody asked); bit 6 runs the
// session's timer a second later first. Bit 4 starts a refresh before the
// record. After each record the master client runs its passes until it has
// nothing to do.
#include "multiplayer/fuzz/records.h"
#include "multiplayer/online/fuzz/queued_replies.h"
#include "multiplayer/online/internet_list.h"
#include "multiplayer/online/master_server.h"
#include "multiplayer/online/web_reply.h"
#include "multiplayer/session.h"


using namespace korv;
using namespace korv::multiplayer;
using namespace korv::multiplayer::fuzz;

namespace {

// The passes a refresh takes at most: the fetch and a probe for each pair
// the list may hold, and the end.
constexpr int kMaxPasses = int(kMaxMasterPairs) + 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartInput(); // the peers' key pairs, for the records delivered sealed
    platform::ManualMsClock clock;
    TQueuedReplies http;
    http.adjust = [](platform::HttpReply& reply, const std::vector<platform::FormField>& form) {
        int32_t seed = 0;
        for (const platform::FormField& f : form)
            if (f.name == "SEED") ParseInt32(f.value, seed);
        if (seed != 0 && IsOkReply(reply.body)) reply.body = "OK:" + DigitShift(reply.body.substr(3), seed, 0);
    };
    std::vector<NetAddress> probed;
    MasterSettings settings;
    settings.url = "http://127.0.0.1/master";
    settings.ownThread = false;
    TMasterServerThread master(http, clock, settings, [&](const NetAddress& to) {
        if (probed.size() < 16) probed.push_back(to);
    });
    master.SetMultiplayerArea(true);
    MasterListHooks hooks;
    hooks.SetMaster(&master);
    TNullPort port;
    TMulti session(clock, NetSettings{}, &hooks);
    session.OpenNetworkOn(port);
    master.StartRefresh();
    TRecords records(data, size);
    uint8_t selector = 0;
    while (records.Next(selector)) {
        if (selector & 0x10) master.StartRefresh();
        if (selector & 0x80) {
            platform::HttpReply reply;
            reply.body = records.Payload();
            http.replies.push_back(std::move(reply));
        } else {
            if (selector & 0x40) {
                clock.Advance(1000);
                session.DoTimer();
            }
            const size_t n = selector & 0x0F;
            records.DeliverTo(session, n < probed.size() ? probed[n] : Peer(int(n)));
        }
        for (int pass = 0; pass < kMaxPasses && master.State() != 0; ++pass) master.RunPass();
    }
    session.CloseNetwork();
    return 0;
}
