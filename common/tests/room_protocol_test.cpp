/*
 * Checks the room protocol's line builders against its readers. Most cases build a line with
 * line_of() or a special builder and pass it to the matching reader, so both sides must agree on
 * keywords and field order. Literal strings pin the exact wire text in places and supply malformed
 * input. Further cases cover the name=value pairs that seated players exchange, the thispl pair
 * that marks the sender, room arguments packed into one field, and the status exchange.
 */
#include "common/room_protocol.h"

#include <gtest/gtest.h>

#include <set>

namespace boomgrid::room_protocol {
namespace {

TEST(RoomProtocol, EveryLineHasOneRow) {
  std::set<Line> seen;
  for (const LineRule& rule : line_rules) EXPECT_TRUE(seen.insert(rule.line).second) << rule.keyword;
  // Together with the duplicate check this proves full coverage, provided that Line counts from 0
  // without gaps and status stays its last value. A value added after status needs this line
  // changed.
  EXPECT_EQ(seen.size(), static_cast<size_t>(Line::status) + 1);
}

TEST(RoomProtocol, BuiltRequestsReadBackAsThemselves) {
  struct Case {
    std::string line;
    std::optional<Line> request;
  };
  // Room entry has no keyword and is known by its leading number, so "12x 5 A" is no request.
  // "RIX" shows that a keyword must match as a whole word.
  const Case cases[] = {
      {line_of(Line::version, {"38"}), Line::version},
      {line_of(Line::room_list_request, {}), Line::room_list_request},
      {line_of(Line::room_check, {"12"}), Line::room_check},
      {line_of(Line::room_entry, {"12", "1043", "Red Fox"}), Line::room_entry},
      {line_of(Line::reentry, {"12", "2", "1043", "Red Fox"}), Line::reentry},
      {line_of(Line::create, {"d2playerlimit=4", "1043", "Red Fox"}), Line::create},
      {line_of(Line::quit, {}), Line::quit},
      {line_of(Line::status_request, {}), Line::status_request},
      {"RIX", std::nullopt},
      {"12x 5 A", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(request_of(c.line), c.request) << c.line;
  EXPECT_EQ(line_of(Line::room_entry, {"12", "1043", "Red Fox"}), "12 1043 Red Fox");
  EXPECT_EQ(line_of(Line::reentry, {"12", "2", "1043", "Red Fox"}), "J 12 2 1043 Red Fox");
}

TEST(RoomProtocol, BuiltRepliesReadBackAsThemselves) {
  struct Case {
    std::string line;
    std::optional<Line> reply;
    bool bare;
  };
  const Case cases[] = {
      {line_of(Line::ready, {}), Line::ready, true},
      {line_of(Line::room_list, {"D2", "1 2 d2playerlimit=4"}), Line::room_list, true},
      {line_of(Line::room_situation, {"12", "3"}), Line::room_situation, false},
      {line_of(Line::entered, {"3"}), Line::entered, false},
      {error_line(errors::room_full), Line::error, true},
      {line_of(Line::player_left, {"3"}), Line::player_left, false},
      {line_of(Line::player_entered, {"3", "1043", "Red Fox"}), Line::player_entered, false},
      {status_line(12, 3), std::nullopt, false},  // the game reads it as variables: it never asks for it
      {"Px=1&thispl=2&", std::nullopt, false},
      {"Jx=1&thispl=2&", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game_reply_of(c.line), c.reply) << c.line;
    EXPECT_EQ(read_bare(c.line), c.bare) << c.line;
  }
  // The user name is the rest of the line, so its double space and its trailing space must
  // survive.
  const std::string entered = line_of(Line::player_entered, {"3", "1043", "Red  Fox "});
  const PlayerEntered details = entered_details(entered);
  EXPECT_EQ(details.player, "3");
  EXPECT_EQ(details.user_id, "1043");
  EXPECT_EQ(details.user_name, "Red  Fox ");
  EXPECT_EQ(entered_player(line_of(Line::entered, {"12"})), "12");
  EXPECT_EQ(left_player(line_of(Line::player_left, {"4"})), "4");
  EXPECT_EQ(error_text(error_line(errors::no_such_room)), errors::no_such_room);
  EXPECT_EQ(field(line_of(Line::room_situation, {"12", "3"}), 2), "3");
  // A field past the end reads as empty, not as an error.
  EXPECT_EQ(field("RR 12", 2), "");
}

TEST(RoomProtocol, PairsAreReadAsTheTableTakesThem) {
  // A value ends at a second =, so b gets "2". The piece "c" without = is left out, but a pair
  // with an empty name is kept.
  EXPECT_EQ(read_pairs("&a=1&b=2=3&c&=5"),
            (std::vector<Pair>{{"a", "1"}, {"b", "2"}, {"", "5"}}));
  // When a name is repeated, the last value counts.
  EXPECT_EQ(last_value("&a=1&a=2&", "a"), "2");
  EXPECT_EQ(last_value("&a=1&", "b"), std::nullopt);
  EXPECT_EQ(pair_text("pl2x", "180"), "&pl2x=180");
}

TEST(RoomProtocol, SeatedLinesAndTheSenderRule) {
  // The sender goes at the end because the last thispl counts, so it overrides one that the text
  // already carries.
  EXPECT_EQ(with_sender("&pl2x=180&pl2y=60", "2"), "&pl2x=180&pl2y=60&thispl=2&");
  EXPECT_EQ(whisper_line("2", "&pingtimer=5", "2"), "/W 2 &pingtimer=5&thispl=2&");
  EXPECT_EQ(dynamic_arguments_line("team1count=1"), "/DRA team1count=1&");
  EXPECT_EQ(room_line_of(whisper_line("2", "&x=1", "1")), Line::whisper);
  EXPECT_EQ(room_line_of(dynamic_arguments_line("a=1")), Line::dynamic_arguments);
  EXPECT_EQ(room_line_of("/HB"), Line::heartbeat);
  EXPECT_EQ(room_line_of("Q"), Line::quit);
  EXPECT_EQ(room_line_of("&x=1&thispl=1&"), Line::room_wide);
  EXPECT_EQ(sender_of("&thispl=1&x=2&thispl=3&"), "3");
  EXPECT_TRUE(sent_by("&x=2&thispl=3&", 3));
  // sent_by() is stricter than sender_of(): the last thispl is 3 here, but the line also names 1
  // and is refused.
  EXPECT_FALSE(sent_by("&thispl=1&x=2&thispl=3&", 3));
}

TEST(RoomProtocol, RoomArgumentsTravelAsOneFieldAndReadBack) {
  // The characters &, = and | are dropped from the name and each space becomes %, so "Red &
  // Fox=|1" keeps the two spaces around the & and travels as "Red%%Fox1".
  const std::string text = room_arguments_text({2, 3, "Red & Fox=|1", 2, "Advanced (+10)"});
  EXPECT_EQ(text, "d2mapid=2&d2mapname=Map_2&d2playerlimit=3&d2roomname=Red%%Fox1&d2gametype=2&"
                  "d2gametype_name=Advanced%(+10)");
  EXPECT_EQ(player_limit_of(text, 4), 3);
  // The text asks for 3 players; a highest limit of 2 does not admit that, and the answer is 0
  // instead of a lowered limit.
  EXPECT_EQ(player_limit_of(text, 2), 0);
  EXPECT_EQ(last_value(decode_room_arguments(text), room_argument::room_name), "Red  Fox1");
}

TEST(RoomProtocol, StatusExchange) {
  EXPECT_EQ(status_line(12, 3), "ST 12 3");
  EXPECT_EQ(read_status(status_line(12, 3)), (StatusCounts{12, 3}));
  // The reader wants the exact keyword in capitals and two unsigned numbers with single spaces
  // between. The double space in "ST  1" does not stand for a missing count.
  for (const char* line : {"ST", "ST 1", "ST -1 2", "ST 1 2 3", "RI D2 1", "ST a b", "st 1 2", "ST  1"})
    EXPECT_EQ(read_status(line), std::nullopt) << line;
}

}  // namespace
}  // namespace boomgrid::room_protocol
