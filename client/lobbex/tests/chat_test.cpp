// Chat: the word filter, flood control, the pending chat and the lines shown.
#include <gtest/gtest.h>

#include "client/lobbex/tests/kit_test_support.h"
#include "client/lobbex/word_filter.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;

TEST(WordFilter, MasksWholeWordsIgnoringCase) {
  struct Case {
    std::vector<std::string> words;
    const char* text;
    const char* filtered;
  };
  // The words are patterns, not plain text: "fu+ck" masks "fuuuck". An entry that does not
  // compile, such as "(", must not take "bad" down with it, and "x*", which can match nothing at
  // all, must leave the text alone. With both "bad" and "badge" listed, the shorter word must not
  // keep the longer one from matching.
  const std::vector<Case> cases = {
      {{"bad"}, "Player7: this is bad", "Player7: this is %#$@^%$"},
      {{"bad"}, "Player7: badge", "Player7: badge"},
      {{"bad"}, "Player7: BAD", "Player7: %#$@^%$"},
      {{"bad"}, "bad bad,bad_ bad", "%#$@^%$ %#$@^%$,bad_ %#$@^%$"},
      {{"bad"}, "xbad bad1", "xbad bad1"},
      // Unicode letters are word characters, where RE2's \b would see a boundary.
      {{"göt"}, "göt götveren GÖT! sgöt", "%#$@^%$ götveren %#$@^%$! sgöt"},
      {{"amk"}, "amkä amk.", "amkä %#$@^%$."},
      {{"fu+ck"}, "fuuuck you", "%#$@^%$ you"},
      {{"(", "bad"}, "so bad", "so %#$@^%$"},
      {{"x*"}, "a  b", "a  b"},
      {{"bad", "worse"}, "bad or worse", "%#$@^%$ or %#$@^%$"},
      {{"bad", "badge"}, "a badge", "a %#$@^%$"},
  };
  for (const Case& c : cases) {
    const CompiledWordList list = compile_word_list(c.words);
    EXPECT_EQ(filter_words(c.text, list.patterns), c.filtered) << c.text;
  }
  std::vector<std::string> many;
  // Makes "w0" to "w199".
  for (int n = 0; n < 200; ++n) many.push_back(std::to_string(n).insert(0, 1, 'w'));
  const CompiledWordList chunked = compile_word_list(many);
  EXPECT_EQ(chunked.accepted, 200u);
  EXPECT_EQ(chunked.patterns.size(), 4u);
  // The 200 words are spread over four patterns, so words from both ends of the list must be
  // masked in one call. "w1500" stays although it begins with the listed "w150".
  EXPECT_EQ(filter_words("w0 w150 w1500 w199", chunked.patterns), "%#$@^%$ %#$@^%$ w1500 %#$@^%$");
  const CompiledWordList rejected = compile_word_list({"(", "ok"});
  ASSERT_EQ(rejected.rejected.size(), 1u);
  EXPECT_EQ(rejected.patterns.size(), 1u);
}

class ChatTest : public ::testing::Test {
 protected:
  ChatTest() : game(rig.add_client()) { game.kit.plid = 2; }
  [[nodiscard]] size_t shown(std::string_view text) const {
    const auto& trace = rig.trace_of(game);
    return static_cast<size_t>(std::count(trace.begin(), trace.end(), "Kit chat (1, 2): " + std::string(text)));
  }
  // Must stay declared before game: members are initialized in this order, and game refers to a
  // client that rig adds.
  KitRig rig;
  GameRoot& game;
};

TEST_F(ChatTest, FilteredLineIsShownAndPendingEncoded) {
  game.kit.lobbex_set_bad_word_array({"bad", "("});
  const auto& trace = rig.trace_of(game);
  // Only the start of the trace line is compared; what follows the colon is left open.
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                          [](const std::string& line) { return line.starts_with("Kit: word list entry skipped: (: "); }));
  game.kit.lobbex_chat_send("Player7: this is bad | ok", 1, "");
  EXPECT_EQ(shown("Player7: this is %#$@^%$ | ok"), 1u);
  // The pending copy differs from the line shown: the "|" is gone, leaving the two spaces around
  // it as "%20%20", and in the mask "%" becomes "%25" and "^" becomes "%5E". The leading "&" lets
  // lobbex_transfer_data append it to the data of the next message.
  EXPECT_EQ(game.kit.lx_chat_transfer_data, "&newchat=Player7:%20this%20is%20%25#$@%5E%25$%20%20ok&newchatknd=1");
}

TEST_F(ChatTest, RepeatsAreRefusedFromTheFifthUntilThePeriodDecays) {
  for (int attempt = 1; attempt <= 5; ++attempt) game.kit.lobbex_chat_send("gg", 1, "");
  EXPECT_EQ(shown("gg"), 4u);
  EXPECT_EQ(game.kit.lx_chat_flood_counter, 6);
  EXPECT_TRUE(rig.traced(game,
                         "Kit error: Please stop spamming the chatbox. You are banned from chatting for 10 seconds."));
  // The refused attempt at 4999 ms does not start the wait anew: one millisecond later, at 5000,
  // the same text is shown.
  rig.clock.advance(4999);
  game.kit.lobbex_chat_send("gg", 1, "");
  EXPECT_EQ(shown("gg"), 4u);
  rig.clock.advance(1);
  game.kit.lobbex_chat_send("gg", 1, "");
  EXPECT_EQ(shown("gg"), 5u);
}

TEST_F(ChatTest, DifferentTextsRaiseNothingAndOnlyTheLastIsPending) {
  for (const char* text : {"one", "two", "three"}) game.kit.lobbex_chat_send(text, 1, "");
  EXPECT_EQ(shown("one") + shown("two") + shown("three"), 3u);
  EXPECT_EQ(game.kit.lx_chat_flood_counter, 0);
  // Each send replaces the pending chat rather than adding to it, so "one" and "two" are shown
  // here but will not go out with the next message.
  EXPECT_EQ(game.kit.lx_chat_transfer_data, "&newchat=three&newchatknd=1");
}

// The newest line takes index 0 and pushes the others down. The lines are shown at start, +100,
// +200 and +300 ms, so that each reaches its expiry at a different moment.
TEST_F(ChatTest, LinesOverTheArenaMoveDownAndExpire) {
  const int64_t start = rig.clock.now_ms();
  for (const char* text : {"first", "second", "third"}) {
    game.kit.lobbex_ingame_process_new_chat(text, 1, "", 3);
    rig.clock.advance(100);
  }
  game.kit.lobbex_ingame_process_new_chat("fourth", 4, "", -1);
  const auto& lines = game.kit.chat_show_lines;
  EXPECT_EQ(lines[0].text, "fourth");
  EXPECT_EQ(lines[0].color, 0x2B95FFu);
  EXPECT_EQ(lines[1].text, "third");
  EXPECT_EQ(lines[2].text, "second");

  // At start + 10200 "third" is exactly 10000 ms old and stays, while "second" is 10100 ms old and
  // goes. One millisecond later "third" goes too; "fourth", then 9901 ms old, stays at index 0.
  rig.clock.set(start + 200 + 10000);  // "third" was shown at start + 200
  game.kit.expire_chat();
  EXPECT_EQ(lines[1].text, "third") << "not yet past its expiry";
  EXPECT_EQ(lines[2].text, "") << "second expired first";
  rig.clock.advance(1);
  game.kit.expire_chat();
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[0].text, "fourth");
}

TEST_F(ChatTest, ConnectionLostShowsThePopupOutsideTheRoomWaitScreen) {
  game.kit.lobbex_ingame_process_new_chat("Connection lost. Please refresh the game to play.", 4, "", -1);
  EXPECT_FALSE(game.run.errorpopup.expired());
}

TEST_F(ChatTest, RoomWaitChatListKeepsTwentyFourLines) {
  // The start frame is set before the entry reply, which then leads to the room wait screen. The
  // assertion stops the test if it does not, since chat shown elsewhere takes the other path.
  game.kit.lobbex_define_start_frame(lobby_screen_number(Screen::room_wait));
  game.kit.lx_reply_room_entered("OK 2");
  ASSERT_EQ(game.current_screen(), Screen::room_wait);
  for (int n = 1; n <= 30; ++n) game.kit.lobbex_ingame_process_new_chat("line " + std::to_string(n), 1, "", 3);
  game.kit.lobbex_ingame_process_new_chat("Connection lost. Please refresh the game to play.", 4, "", -1);
  ASSERT_EQ(game.kit.rw_chat_box_array.size(), 24u);
  EXPECT_EQ(game.kit.rw_chat_box_array.front(), "line 8");
  EXPECT_EQ(game.kit.rw_chat_box_array.back(), "Connection lost. Please refresh the game to play.");
  EXPECT_TRUE(game.run.errorpopup.expired()) << "only a line on the room wait screen";
  // Chat on this screen goes to the list alone and leaves the lines over the arena empty.
  EXPECT_EQ(game.kit.chat_show_lines[0].text, "");
}

}  // namespace
}  // namespace boomgrid
