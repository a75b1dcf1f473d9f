/*
 * Pins down the table of match variables and the functions around it: looking up a wire name,
 * checking a value, deciding who may send it, and writing names and numbers as text. Lookup comes
 * first, because the VariableName it yields carries both the table entry that match_value_ok needs
 * and the slot that sender_may_send compares with the sender. accept_received_pair is then tested
 * as the combined gate for a received name and value. The last test ties the table to a document
 * on disk, so a change to one has to reach the other.
 */
#include "client/match/rules/match_variables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace boomgrid::rules {
namespace {

TEST(MatchVariables, NamesFindTheirEntryAndPlaceholder) {
  const std::optional<VariableName> bomb = find_match_variable("pl3bombx");
  ASSERT_TRUE(bomb);
  // Lookup gives back the entry shared by the slots, with its placeholder still in the pattern;
  // the digit that stood there comes back separately in index.
  EXPECT_EQ(bomb->variable->pattern, "pl<N>bombx");
  EXPECT_EQ(bomb->index, 3);
  const std::optional<VariableName> trap = find_match_variable("trap-4071512triggered");
  ASSERT_TRUE(trap);
  // The minus sign is part of the id, which stays text: what is left between "trap" and
  // "triggered" is "-4071512".
  EXPECT_EQ(trap->trap_id, "-4071512");
  const std::optional<VariableName> slot = find_match_variable("transfer_player_slot_2");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->index, 2);
  EXPECT_TRUE(find_match_variable("maparr"));
  EXPECT_TRUE(find_match_variable("pl1sprint_end"));
  // Near misses show that the whole name has to match: slots 0 and 10, a letter as slot, a trap id
  // without its minus or with a letter inside, and one character too many at the end.
  for (const char* other : {"thispl", "newchat", "tms", "pl0bombx", "pl10xtg", "plxbombx", "pl1", "trap123triggered",
                            "trap-triggered", "trap-12a3triggered", "pl1bombxx", "transfer_player_slot_", ""}) {
    EXPECT_FALSE(find_match_variable(other)) << other;
  }
}

TEST(MatchVariables, PatternsAreUnique) {
  std::set<std::string_view> seen;
  // insert reports false in second when the pattern is already in the set, so a duplicate entry
  // fails here and is named.
  for (const MatchVariable& v : match_variables()) EXPECT_TRUE(seen.insert(v.pattern).second) << v.pattern;
}

struct ValueCase {
  const char* name;
  const char* value;
  bool ok;
};

TEST(MatchVariables, ValuesAreCheckedAgainstTypeAndRange) {
  // Rows sit close to the limits: 16 bombs pass and 17 fail. The type matters as well: xtg takes
  // 60.5 while speed refuses 14.5, and an empty text is fine for a flag but not for maparr.
  const ValueCase cases[] = {
      {"pl1bombx", "16", true},        {"pl1bombx", "17", false},      {"pl1bombx", "-1", false},
      {"pl1bombx", "1.5", false},      {"pl1bombx", "", false},        {"pl1bombx", "3x", false},
      {"pl1bombexpsize", "0", false},  {"pl1bombexpsize", "1000000", false},
      {"pl1bombexptms", "-1233", true}, {"pl1bombexptms", "1766624000000", true},
      {"pl1bombexptms", "--5", false}, {"pl1bombexptms", "-", false},  {"pl1bombexptms", "nan", false},
      {"pl2xtg", "20", true},          {"pl2xtg", "60.5", true},       {"pl2xtg", "681", false},
      {"pl2xtgb", "-100", true},       {"pl2xtgb", "-101", false},
      {"pl2dead", "1", true},          {"pl2dead", "0", true},         {"pl2dead", "2", false},
      {"pl2sprint_start", "1", true},  {"pl2sprint_start", "0", false},
      {"pl2killedby", "-1", true},     {"pl2killedby", "-2", false},
      {"pl2speed", "14", true},        {"pl2speed", "14.5", false},    {"pl2speed", "inf", false},
      {"pl2flag", "", true},           {"pl2flag", "DE", true},        {"pl2flag", "undefined", true}, {"pl2flag", "12345678901234567", false},
      {"maparr", "[1]", true},         {"maparr", "", false},
      {"sudden_death_block_count", "153", true}, {"sudden_death_block_count", "154", false},
  };
  for (const ValueCase& c : cases) {
    const std::optional<VariableName> name = find_match_variable(c.name);
    // Has to stop the test when the name is unknown, since the next line dereferences the result.
    ASSERT_TRUE(name) << c.name;
    EXPECT_EQ(match_value_ok(*name->variable, c.value), c.ok) << c.name << "=" << c.value;
  }
  EXPECT_FALSE(match_value_ok(*find_match_variable("maparr")->variable, std::string(2049, '[')));
}

TEST(MatchVariables, SendersMayOnlySendTheirOwnEntriesAndTheCreatorsOnlyFromTheCreator) {
  const VariableName dead = *find_match_variable("pl2dead");
  // Creators is filled with the match's creator first and the room's second. For a player's entry
  // neither counts: slot 3 is refused for pl2dead below although it holds both roles.
  EXPECT_TRUE(sender_may_send(dead, 2, {1, 1}));
  EXPECT_FALSE(sender_may_send(dead, 3, {3, 3}));
  const VariableName map = *find_match_variable("maparr");
  EXPECT_TRUE(sender_may_send(map, 3, {3, 1}));
  // Being the room's creator does not help with maparr: slot 2 holds that role here, but the
  // match's creator is slot 3.
  EXPECT_FALSE(sender_may_send(map, 2, {3, 2}));
  EXPECT_TRUE(sender_may_send(map, 2, {0, 1}));  // creator not known yet
  const VariableName trap = *find_match_variable("trap-12triggered");
  // A trap's name carries an id and no slot, so slot 4 passes although it neither is a creator nor
  // appears in the name.
  EXPECT_TRUE(sender_may_send(trap, 4, {1, 1}));
}

// What the room wait screen acts on is the room creator's (the player seated
// longest), whoever the match's creator is; while the room's creator is not
// known, nobody's counts.
TEST(MatchVariables, TheRoomCreatorsEntriesPassOnlyFromThePlayerSeatedLongest) {
  struct Case {
    const char* name;
    int sender;
    Creators creators;
    bool accepted;
  };
  const Case cases[] = {
      {"start_the_game", 2, {3, 2}, true},          {"start_the_game", 3, {3, 2}, false},
      {"start_the_game", 2, {0, 2}, true},          {"start_the_game", 1, {0, 2}, false},  // slot 1 is not the role
      {"start_the_game", 2, {2, 0}, false},         {"player_slots_updated", 4, {0, 4}, true},
      {"player_slots_updated", 1, {1, 4}, false},   {"transfer_player_slot_3", 4, {0, 4}, true},
      {"transfer_player_slot_3", 2, {0, 4}, false}, {"room_creator_kick", 3, {1, 3}, true},
      {"room_creator_kick", 1, {1, 3}, false},
  };
  for (const Case& c : cases) {
    // The value has to suit the name, so that the verdict rests on the sender alone; the accepted
    // rows show that both values are valid.
    const char* value = std::string_view(c.name).starts_with("transfer") ? "2" : "1";
    EXPECT_EQ(accept_received_pair(c.name, value, c.sender, c.creators), c.accepted)
        << c.name << " from " << c.sender << ", match creator " << c.creators.match << ", room creator "
        << c.creators.room;
  }
}

TEST(MatchVariables, ReceivedPairsPassOnlyFromTheirSenderWithinRange) {
  struct Case {
    const char* name;
    const char* value;
    int sender;
    bool accepted;
  };
  // The first three rows change one thing at a time: 60 from slot 2 passes, the same value from
  // slot 3 fails on the sender, and 9999 from slot 2 fails on the range. thispl and newchat have
  // no table entry and pass unchecked.
  const Case cases[] = {
      {"pl2xtg", "60", 2, true},       {"pl2xtg", "60", 3, false},   {"pl2xtg", "9999", 2, false},
      {"maparr", "[x]", 1, true},      {"maparr", "[x]", 2, false},  {"sudden_death_block_count", "999", 1, false},
      {"thispl", "anything", 3, true}, {"newchat", "hi", 2, true},   {"trap-5triggered", "1", 4, true},
      {"trap-5triggered", "0", 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(accept_received_pair(c.name, c.value, c.sender, {1, 1}), c.accepted) << c.name << "=" << c.value << " from " << c.sender;
}

TEST(MatchVariables, WireTextOfNamesAndNumbers) {
  EXPECT_EQ(player_variable(3, "bombx"), "pl3bombx");
  EXPECT_EQ(wire_pair("pl3bombx", "4"), "&pl3bombx=4");
  EXPECT_EQ(wire_number(60), "60");
  EXPECT_EQ(wire_number(-100), "-100");
  EXPECT_EQ(wire_number(6.2), "6.2");
  // Ordinary formatting of a negative zero would give "-0".
  EXPECT_EQ(wire_number(-0.0), "0");
  // Thirteen digits have to come out in full; a stream's default precision of six would switch to
  // an exponent.
  EXPECT_EQ(wire_number(1766624000000.0), "1766624000000");
}

TEST(MatchVariables, ProtocolDocumentHoldsTheSameTable) {
  std::ifstream file(std::string(BOOMGRID_SOURCE_DIR) + "/docs/PROTOCOL.md");
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  // Searches for the generated table as one piece, so spacing and row order have to match exactly,
  // while the text around it in the document is free.
  EXPECT_NE(text.str().find(match_variables_markdown()), std::string::npos)
      << "docs/PROTOCOL.md should hold this table (build/bin/match_variables_doc prints it):\n"
      << match_variables_markdown();
}

}  // namespace
}  // namespace boomgrid::rules
