// The chat line: how a typed text is cut into the lines the session sends,
// Enter on the game screen of a multiplayer game, sending, cancelling, the
// length limit, the diplomacy button, and its picture.
#include "ingame_fixture.h"

#include <xxhash.h>

namespace korv::multiplayer::test {
namespace {

// Only the first of several pieces gets the dots, and they come on top of the 90 characters: 200
// letters without a blank give 90 plus dots, 90 and 20. With blanks the cut moves back to one: 85
// letters, a blank and 5 more make 91, so the pieces are 85 and 5. Blanks around a cut are
// dropped, and if nothing follows them the text stays a single line without dots.
TEST(ChatSplitting, LongTextsArePiecesOfNinetyCharacters) {
    const std::string a85(85, 'a'), w90(90, 'w'), x90(90, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", "hello", {"hello"}},
        {"short keeps its blanks", "  hi  ", {"  hi  "}},
        {"blanks only", "     ", {}},
        {"empty", "", {}},
        {"exactly 90", x90, {x90}},
        {"200 without blanks", std::string(200, 'x'), {x90 + "...", x90, std::string(20, 'x')}},
        {"cut before the last blank", a85 + " bbbbb", {a85 + "...", "bbbbb"}},
        {"a run of blanks at the cut",
         std::string(80, 'a') + std::string(20, ' ') + std::string(10, 'b'),
         {std::string(80, 'a') + "...", std::string(10, 'b')}},
        {"nothing after the blanks", x90 + "     ", {x90}},
        {"a first piece of blanks", "   " + std::string(100, 'w'), {w90 + "...", std::string(10, 'w')}},
        {"words", std::string(17, ' ') + "one two three " + std::string(70, 'z') + " four",
         {std::string(17, ' ') + "one two three...", std::string(70, 'z') + " four"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitChatText(c.text), c.lines) << c.name;
}

// Two sides with one player each, the local player in slot 0, so a line to everybody has the
// recipients "01".
class ChatTest : public InGameTest {
protected:
    void SetUp() override {
        InGameTest::SetUp();
        SetGame([](tmultigame& g) {
            AddSide(g, 1, {0});
            AddSide(g, 2, {1});
            g.ownSlot = 0;
        });
        StartScreen();
    }
    TChatForm& Chat() { return *ChatForm(); }
    // Sends characters only, while KeyOnly sends key-downs only, so a test decides which of the
    // two messages a key produces.
    static void Type(const std::u16string& s) {
        for (char16_t c : s) Desktop->DispatchInput(platform::WM_CHAR, c, 0);
    }
    static void KeyOnly(int32_t key) { Desktop->DispatchInput(platform::WM_KEYDOWN, uint64_t(key), 0); }
};

TEST_F(ChatTest, EnterOpensTheLineAndSendsWhatWasTyped) {
    KeyOnly(13);
    ASSERT_TRUE(Chat().Visible);
    EXPECT_EQ(FocusControl, Chat().Edit);
    Type(u"hello there");
    KeyOnly(13);
    EXPECT_FALSE(Chat().Visible);
    EXPECT_EQ(Chat().Edit->Text, u"");
    // The sent text carries the sender's prefix, which the edit line never held.
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"[P0]  hello there"});
    EXPECT_EQ(SentRecipients(), std::vector<std::string>{"01"});
    // An empty line closes the form and sends nothing.
    KeyOnly(13);
    ASSERT_TRUE(Chat().Visible);
    KeyOnly(13);
    EXPECT_FALSE(Chat().Visible);
    // Escape drops what was typed.
    KeyOnly(13);
    Type(u"never mind");
    // Escape arrives here as a character, unlike Enter, which these tests send as a key-down.
    Type(u"\x1b");
    EXPECT_FALSE(Chat().Visible);
    KeyOnly(13);
    EXPECT_EQ(Chat().Edit->Text, u"");
    Chat().Command(kChatCancel);
    // Still the one text from the start: the empty line, Escape and the cancel command added none.
    EXPECT_EQ(SentTexts().size(), 1u);
}

TEST_F(ChatTest, TheLineHoldsAtMost175CharactersAndGoesInPieces) {
    KeyOnly(13);
    std::u16string typed;
    // 40 times 5 makes 200 characters, more than the line takes, so the end of the typing is lost.
    for (int i = 0; i < 40; ++i) typed += u"word ";
    Type(typed);
    ASSERT_EQ(Chat().Edit->Text.size(), size_t(kChatMaxLength));
    // A carriage return arriving as a character leaves the text at its length and the line open;
    // the key-down after it does the sending.
    Type(u"\r");
    EXPECT_EQ(Chat().Edit->Text.size(), size_t(kChatMaxLength));
    KeyOnly(13);
    const std::vector<std::string> texts = SentTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The cut falls on a blank, so a whole word stands before the dots.
    EXPECT_TRUE(texts[0].ends_with("word..."));
}

TEST_F(ChatTest, NoLineInASinglePlayerGame) {
    MultiplayerGame = 0;
    KeyOnly(13);
    EXPECT_FALSE(Chat().Visible);
}

TEST_F(ChatTest, TheSecondButtonOpensTheDiplomacyOverIt) {
    KeyOnly(13);
    Type(u"kept");
    // The callback has to be set before the command, because the dialog is modal and Command
    // returns only after it has closed. It runs inside the modal loop, where setting ModalResult
    // ends the dialog.
    PendingIdleCallback = [](TDXForm* f) {
        EXPECT_EQ(f, DiplomacyForm());
        f->ModalResult = kDiplomacyOk;
    };
    Chat().Command(kChatDiplomacy);
    EXPECT_FALSE(Dialog().Visible);
    EXPECT_TRUE(Chat().Visible);
    EXPECT_EQ(Chat().Edit->Text, u"kept");
    // The game screen's diplomacy command opens the same dialog.
    PendingIdleCallback = [](TDXForm* f) { f->ModalResult = kDiplomacyOk; };
    screen_->Command(gameui::kCmdDiplomacy);
    EXPECT_FALSE(Dialog().Visible);
    // The callback is cleared when it runs, so null proves that the dialog did open this time;
    // Visible being false would also hold if it had not.
    EXPECT_EQ(PendingIdleCallback, nullptr);
}

TEST_F(ChatTest, TheLineOverTheGameScreen) {
    KeyOnly(13);
    Type(u"Meet at the ford, bring the rovers and the engineers; the bridge goes up at dawn.");
    for (int i = 0; i < 3; ++i) Frame();
    Screenshot("chat_line");
    std::vector<uint16_t> shown(size_t(kW) * kH);
    ASSERT_TRUE(platform::ReadDisplayPixels(shown.data(), kW, kH));
    const TDXControl& c = Chat();
    XXH64_state_t* s = XXH64_createState();
    XXH64_reset(s, 0);
    // Hashes only the form's rectangle, row by row, since the buffer is as wide as the whole
    // screen. A pixel takes two bytes, hence the doubled width. The game screen outside the
    // rectangle does not affect the result, but whatever shows inside it does.
    for (int y = c.Top; y < c.Bottom(); ++y) XXH64_update(s, &shown[size_t(y) * kW + size_t(c.Left)], size_t(c.Width) * 2);
    const uint64_t h = XXH64_digest(s);
    XXH64_freeState(s);
    // The line as it was looked at (gameui_chat_line.png) before being pinned.
    EXPECT_EQ(h, 5855053142388866076ull);
}

} // namespace
} // namespace korv::multiplayer::test
