/*
 * Exercises the multiplayer debug form: the flood text it builds, the ticks it consumes and the
 * counters it paints. The fixture stacks a loopback session, a link over it and the game hooks
 * over the link, and gives the form the same session and manual clock. Ticks queued in the
 * session's command list are what the form's Update consumes. GameTick and MultiplayerGame are
 * globals, so TearDown puts them back for the next test.
 */
#include "multiplayer/debug_form.h"

#include "multiplayer/session.h"
#include "multiplayer/tests/loopback.h"
#include "platform/net_socket.h"
#include "session/lockstep_hooks.h"
#include "toolkit/tests/widget_fixture.h"
#include "world/sides/sides.h"

#include <algorithm>

namespace korv::multiplayer {
namespace {

TEST(DebugForm, TheFloodCommandIsDoubledAndCut) {
    struct Case {
        int32_t tick, doublings;
        std::string text;
    } cases[] = {
        {7, 0, "qwertyqwertyqw7"},
        {7, 1, "qwertyqwertyqw7qwertyqwertyqw7"},
        {12, 2, "qwertyqwertyqw12qwertyqwertyqw12qwertyqwertyqw12qwertyqwertyqw12"},
    };
    for (const Case& c : cases) EXPECT_EQ(TMultiDebugForm::FloodCommand(c.tick, c.doublings), c.text);
    // The text for tick 1 has 15 characters, so five doublings would give 15 * 32 = 480; the
    // result is cut at 255.
    EXPECT_EQ(TMultiDebugForm::FloodCommand(1, 5).size(), 255u);
}

class DebugFormTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        platform::SetLoopbackOnly(true);
        session = std::make_unique<TMulti>(clock, testing::LoopbackSettings());
        // The link wraps the session and the hooks hold the link, so the three are built in this
        // order and, as members, destroyed in the reverse one.
        link = MultiLink(*session);
        hooks = std::make_unique<TMultiGameHooks>(*link, clock);
        hooks->Install();
        form = Make<TMultiDebugForm>(Desktop, 0, 0, kWidth, kHeight, u"MultiDebugForm");
        form->Session = session.get();
        form->Clock = &clock;
        form->Show();
        MultiplayerGame = 1;
    }
    void TearDown() override {
        // The hooks come out while the session behind them still has its network.
        hooks->Uninstall();
        session->CloseNetwork();
        MultiplayerGame = 0;
        GameTick = 0;
        WidgetTest::TearDown();
    }
    void QueueTicks(int32_t first, int32_t count) {
        session->WithTickLists([&](TTickList& commands, TTickHist&, TTickList&) {
            for (int32_t t = first; t < first + count; ++t) {
                ttickentry e{};
                e.tick = t;
                commands.Add(e);
            }
        });
    }
    bool Shows(const std::u16string& prefix) const {
        // rfind with position 0 tries only the start of the text, so this is a starts-with test
        // and the values behind a prefix may vary.
        return std::any_of(form->Painted().begin(), form->Painted().end(),
                           [&](const std::u16string& t) { return t.rfind(prefix, 0) == 0; });
    }
    platform::ManualMsClock clock;
    std::unique_ptr<TMulti> session;
    std::unique_ptr<TLockstepLink> link;
    std::unique_ptr<TMultiGameHooks> hooks;
    TMultiDebugForm* form = nullptr;
};

TEST_F(DebugFormTest, OneTickPerFrameUnlessTwentyWait) {
    GameTick = 1;
    QueueTicks(1, 3);
    form->Update();
    EXPECT_EQ(form->TicksConsumed(), 1);
    EXPECT_EQ(GameTick, 2);
    // Two of the first three ticks are still waiting, so 22 more make 24; taking 5 leaves 19, the
    // first count below 20.
    QueueTicks(4, 22);
    form->Update();
    // From 24 waiting the frame runs on until fewer than 20 wait.
    EXPECT_EQ(form->TicksConsumed(), 1 + 5);
    EXPECT_EQ(session::MultiTickQueueLength, 19);
}

TEST_F(DebugFormTest, ShowsTheButtonsTheCountersAndTheLostServer) {
    ASSERT_EQ(form->Children.size(), 2u);
    EXPECT_EQ(form->Children[0]->Name, u"Bt1");
    EXPECT_EQ(form->Children[1]->Name, u"Bt2");
    EXPECT_EQ(form->Children[1]->Left, 300);
    // Shows looks at painted text, so a changed session state can be checked only after Invalidate
    // and another frame.
    form->Invalidate();
    Frame();
    EXPECT_TRUE(Shows(u"Server addr:  "));
    EXPECT_TRUE(Shows(u"LastAddedTick: -1"));
    EXPECT_TRUE(Shows(u"MemStat: "));
    // No server runs in this program: its counters are not drawn.
    EXPECT_FALSE(Shows(u"Server: Packets recv:  "));
    session->OpenNetwork();
    form->Invalidate();
    Frame();
    EXPECT_TRUE(Shows(u"Client: Bytes send:  "));
    // Bt2: the session no longer hears its server; once the host change runs
    // the form shows the best server so far.
    form->Command(kDebugServerLostCommand);
    EXPECT_TRUE(session->ServerAddress().IsNone());
    session->StartHostChange(false);
    form->Invalidate();
    Frame();
    EXPECT_TRUE(Shows(u"SERVER LOST . Best server:-1"));
    EXPECT_TRUE(Shows(u"Server: Packets recv:  ")); // the migration server runs here
    Golden("multi_debug_form");
}

} // namespace
} // namespace korv::multiplayer
