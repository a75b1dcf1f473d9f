// The variable reader: pairs, the sender rule, chat on arrival.
#include <gtest/gtest.h>

#include "client/lobbex/kit_utilities.h"
#include "client/lobbex/tests/kit_test_support.h"

namespace boomgrid {
namespace {

using kit_testing::KitRig;

class VariablesTest : public ::testing::Test {
 protected:
  VariablesTest() : game(rig.add_client()) { game.kit.plid = 2; }
  [[nodiscard]] std::optional<std::string> entry(const std::string& name) const {
    auto it = game.kit.shared_table.find(name);
    if (it == game.kit.shared_table.end()) return std::nullopt;
    return it->second;
  }
  KitRig rig;
  GameRoot& game;
};

TEST_F(VariablesTest, PiecesWithoutEqualsAreSkippedAndValuesCutAtTheFirstEquals) {
  game.kit.lobbex_getVar("&a=1&b=2=3&c&=5\n");
  EXPECT_EQ(entry("a"), "1");
  EXPECT_EQ(entry("b"), "2");
  EXPECT_EQ(entry("c"), std::nullopt);
  EXPECT_EQ(entry(""), "5");
  game.kit.lobbex_getVar("&a=&d=4");
  EXPECT_EQ(entry("a"), "") << "empty, not absent";
  EXPECT_EQ(entry("b"), "2") << "not mentioned: kept";
}

TEST_F(VariablesTest, KickCountsOnlyFromTheRoomCreator) {
  // The room as the server tells a newcomer in slot 2: Carol (slot 3) is
  // seated longest, then Dan (slot 4); slot 1 is free. Then a latecomer
  // takes slot 1, and Carol leaves.
  // The kit's own rule alone: off the room wait screen, where a kick acts,
  // the match's check would hold it to the match's creator as well.
  game.kit.lx_pair_check = nullptr;
  for (const char* line : {"OK 2", "J 3 30 Carol", "J 4 40 Dan"}) game.kit.convert_socket_message(line);
  EXPECT_EQ(game.kit.lx_room_creator(), 0) << "not known before the clock closes the list";
  game.kit.lobbex_getVar("&room_creator_kick=1&thispl=3&");
  EXPECT_EQ(entry("room_creator_kick"), std::nullopt) << "before the creator is known";
  game.kit.convert_socket_message("&tms=1766624000000");
  game.kit.convert_socket_message("J 1 50 Late Owl");

  struct Case {
    const char* after;  // a server line first, "" for none
    const char* kick;
    bool counts;
    int creator;
  };
  const Case cases[] = {
      {"", "&room_creator_kick=1&thispl=1&", false, 3},    // slot 1, but the newest
      {"", "&room_creator_kick=1&x=1", false, 3},          // no sender at all
      {"", "&room_creator_kick=1&thispl=4&", false, 3},
      {"", "&room_creator_kick=1&thispl=3&", true, 3},
      {"P 3", "&room_creator_kick=1&thispl=3&", false, 4},  // the role passes to Dan
      {"", "&room_creator_kick=1&thispl=4&", true, 4},
      {"P 4", "&room_creator_kick=1&thispl=1&", false, 2},  // then to this client, not to slot 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.after) + " " + c.kick);
    if (*c.after != '\0') game.kit.convert_socket_message(c.after);
    game.kit.shared_table.erase("room_creator_kick");
    game.kit.lobbex_getVar(c.kick);
    EXPECT_EQ(entry("room_creator_kick"), c.counts ? std::optional<std::string>("1") : std::nullopt);
    EXPECT_EQ(game.kit.lx_room_creator(), c.creator);
  }
}

TEST_F(VariablesTest, ChatOnArrival) {
  struct Case {
    const char* message;
    const char* shown;  // "" when nothing is shown
  };
  const Case cases[] = {
      {"&newchat=Tom%20%26%20Jerry%3D%F0%9F%98%80&newchatknd=1&thispl=3&", "Kit chat (1, 3): Tom & Jerry=\xF0\x9F\x98\x80"},
      {"&newchat=a%3Bb%2Fc%25&newchatknd=1&thispl=3&", "Kit chat (1, 3): a%3Bb%2Fc%"},
      {"&newchat=100%zz&newchatknd=4&thispl=4&", "Kit chat (4, 4): 100%zz"},
      {"&newchatknd=1&newchat=mine&thispl=2&", ""},
  };
  for (const Case& c : cases) {
    const size_t before = rig.trace_of(game).size();
    game.kit.lobbex_getVar(c.message);
    const auto& trace = rig.trace_of(game);
    const bool shown = trace.size() > before && trace.back().starts_with("Kit chat");
    if (std::string_view(c.shown).empty()) {
      EXPECT_FALSE(shown) << c.message;
    } else {
      EXPECT_EQ(trace.back(), c.shown);
    }
    EXPECT_EQ(entry("newchat"), "");
    EXPECT_EQ(entry("newchatknd"), "");
    EXPECT_EQ(entry("newchatxtra"), "");
  }
}

TEST(ChatTextCodec, RoundTripKeepsEveryCharacter) {
  for (std::string_view text : {"Tom & Jerry = friends", "100% | 50%", "a;b/c?d:e@f+g$h,i#j", "Çok güzel! 😀"}) {
    const std::string encoded = encode_chat_text(text);
    EXPECT_EQ(encoded.find_first_of("&= |"), std::string::npos) << encoded;
    EXPECT_EQ(decode_chat_text(encoded), text);
  }
}

}  // namespace
}  // namespace boomgrid
