/*
 * Calls the request parsers directly, without a server: first the lobby lines that enter, re-enter
 * or create a room, then the "&name=value" pairs in the lines of seated players.
 * `read_seated_line` gathers its facts in one pass, so the tables run it beside the separate
 * `room_protocol` lookups and both must agree.
 */
#include "server/room/request_parsing.h"

#include <gtest/gtest.h>

namespace boomgrid::room {
namespace {

TEST(RequestParsing, EntryKeepsTheWholeUserName) {
  // Only the first two spaces separate fields; the rest is the name, with its double and trailing
  // spaces kept. A user id may be negative, a room number may not.
  std::optional<EntryRequest> entry = parse_entry("12 -1043 Red  Fox ");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->room, 12u);
  EXPECT_EQ(entry->user_id, -1043);
  EXPECT_EQ(entry->user_name, "Red  Fox ");
  for (const char* bad : {"12", "0 1 A", "x 1 A", "12 one A", "-3 1 A", "99999999999 1 A"}) {
    EXPECT_FALSE(parse_entry(bad)) << bad;
  }
}

TEST(RequestParsing, ReentryAndCreation) {
  std::optional<ReentryRequest> reentry = parse_reentry("4 2 77 Blue Jay");
  ASSERT_TRUE(reentry);
  EXPECT_EQ(reentry->room, 4u);
  EXPECT_EQ(reentry->slot, 2);
  EXPECT_EQ(reentry->user_name, "Blue Jay");
  // Slots count from 1, so slot 0 is refused.
  EXPECT_FALSE(parse_reentry("4 0 77 A"));
  // The arguments run up to the first space, which is why the user name behind the id can hold
  // spaces of its own.
  std::optional<CreateRequest> create = parse_create("d2playerlimit=2&d2roomname=Red%Fox 5 Red Fox");
  ASSERT_TRUE(create);
  EXPECT_EQ(create->arguments, "d2playerlimit=2&d2roomname=Red%Fox");
  EXPECT_EQ(create->user_name, "Red Fox");
  // A leading space leaves the arguments empty, and that is refused.
  EXPECT_FALSE(parse_create(" 5 A"));
}

TEST(RequestParsing, SenderCheckReadsPairsAsTheClientDoes) {
  struct Case {
    const char* text;
    int slot;
    bool sent_by;
  };
  // The value is compared as whole text, not as a number or a prefix: "12" is not slot 1 and "02"
  // is not slot 2. A name must match in full too, so "xthispl" does not count as a sender.
  for (Case c : {
           Case{"&pl2x=180&thispl=2&", 2, true},
           Case{"&pl2x=180&thispl=2&", 3, false},
           Case{"&thispl=2=9&", 2, true},          // the value ends at the second "="
           Case{"&thispl=12&", 1, false},
           Case{"&thispl=02&", 2, false},
           Case{"&pl2x=1", 2, false},             // no sender
           Case{"&thispl=2&thispl=3&", 2, false},  // one foreign sender is enough
           Case{"&xthispl=3&thispl=2&", 2, true},
           Case{"/W 2 &pingtimer=1&thispl=2&", 2, true},
       }) {
    EXPECT_EQ(room_protocol::sent_by(c.text, c.slot), c.sent_by) << c.text << " slot " << c.slot;
    EXPECT_EQ(read_seated_line(c.text, c.slot).sent_by, c.sent_by) << c.text << " slot " << c.slot;
  }
  // When a name is repeated the last value wins, here 3 over 2; the trailing "x" has no "=" and is
  // passed over.
  EXPECT_EQ(room_protocol::last_value("d2playerlimit=2&d2playerlimit=3&x", "d2playerlimit"), "3");
  EXPECT_FALSE(room_protocol::last_value("d2roomname=A", "d2playerlimit"));
}

// The one pass over a seated player's line finds the clock and digest pairs
// by name, wherever they stand, and nothing that only looks like them.
TEST(RequestParsing, SeatedLineFactsFindTheClockAndDigestPairsByName) {
  struct Case {
    const char* text;
    bool sets_clock;
    bool names_digest;
  };
  for (Case c : {
           Case{"&pl1x=3&thispl=1&", false, false},
           Case{"&tms=5&thispl=1&", true, false},
           Case{"&thispl=1&tms=", true, false},        // an empty value is still a pair
           Case{"&thispl=1&tms", false, false},        // no "=": not a pair
           Case{"&xtms=5&tmsx=1&thispl=1&", false, false},
           Case{"&pl1digest=17:ab&thispl=1&", false, true},
           Case{"&pl3digest=1&thispl=1&", false, true},  // another slot's: the referee reads only its own
           Case{"&digestx=1&x=digest&thispl=1&", false, false},
           Case{"/W 2 &tms=1&thispl=1&", true, false},
       }) {
    const SeatedLineFacts facts = read_seated_line(c.text, 1);
    EXPECT_EQ(facts.sets_clock, c.sets_clock) << c.text;
    // The clock fact must match what the general pair lookup finds, even for an empty value.
    EXPECT_EQ(facts.sets_clock, room_protocol::last_value(c.text, "tms").has_value()) << c.text;
    EXPECT_EQ(facts.names_digest, c.names_digest) << c.text;
    EXPECT_TRUE(facts.sent_by) << c.text;
  }
}

TEST(RequestParsing, LinesThatAClientWouldTakeForTheServer) {
  for (const char* line : {"R?", "RI D2 ", "RR 1 4", "OK 3", "ER Room full", "P 1", "J 2 5 A"}) {
    EXPECT_TRUE(room_protocol::game_reply_of(line)) << line;
    // The right sender id does not help: relayed, such a line would reach the other clients
    // looking like a reply from the server.
    EXPECT_FALSE(relayable_from(std::string(line) + "&thispl=1&", 1)) << line;
  }
  // A first letter shared with a server reply is not enough: "Px=1" and "Jx=1" are not taken for
  // "P" and "J" lines.
  for (const char* line : {"&pl1x=3&thispl=1&", "/W 1 x", "Px=1", "Jx=1"}) {
    EXPECT_FALSE(room_protocol::game_reply_of(line)) << line;
  }
}

}  // namespace
}  // namespace boomgrid::room
