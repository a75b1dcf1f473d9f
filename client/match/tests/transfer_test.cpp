// The send step: what goes out, in which order, and when.
#include "client/match/transfer.h"

#include <gtest/gtest.h>

#include "client/match/wire_values.h"

namespace boomgrid {
namespace {

// Player 2 with its four states and their backups equal at 0, so only what a test changes goes
// out. The last send stays at 0, so at 10400 the interval of 300 is long over.
struct Sender {
  TransferState state;
  TransferQueue queue;
  SharedTable table;
  TransferContext context{.plid = 2, .on_room_wait = false, .now = 10000, .tms = 500000, .details = {}};

  Sender() {
    state.transfertimer = 300;
    for (std::string_view field : {"dead", "spectator", "shld", "invisibility"}) {
      set_table(table, pl(2, field), 0.0);
      set_table(table, pl(2, std::string(field) + "_backup"), 0.0);
    }
    set_table(table, pl(2, "xtg"), 660.0);
    set_table(table, pl(2, "ytg"), 340.0);
    set_table(table, pl(2, "xtgb"), -100.0);
    set_table(table, pl(2, "ytgb"), -100.0);
  }
  // Moves only the local clock. The shared clock stays at 500000, so each alivetms in these tests
  // is 500000 + 30000 = 530000.
  std::optional<std::string> at(int64_t now) {
    context.now = now;
    return run_transfer_functions(state, queue, table, context);
  }
};

TEST(SendStep, EveryPieceInItsPlaceAndTheAliveStampLast) {
  Sender s;
  s.state.transferring_my_coordinates_allowed = true;
  s.state.transfer_my_details = true;
  s.context.details = {.flag = "de", .kind = 4, .level_cip = 10, .beginning_tms = 499000};
  set_table(s.table, pl(2, "dead"), 1.0);
  set_table(s.table, pl(2, "shld"), 1.0);
  s.queue.announce_player_data = "&A=1";
  s.queue.map_info_transfer_data = "&maparr=M";
  s.queue.sudden_death_transfer_data = "&S=1";
  s.queue.match_start_timer_transfer_data = "&match_start_timer=7";
  s.queue.bomb_transfer_data = "&B=1";
  s.queue.death_transfer_data = "&D=1";
  s.queue.speed_transfer_data = "&V=1";
  s.queue.transfer_trap_trigger_data = "&T=1";
  const auto message = s.at(10400);
  ASSERT_TRUE(message);
  // The order is that of the calls in run_transfer_functions: dead goes before the queued
  // announcement, shld only after the match start timer. The alive stamp is added once it is
  // certain that a message leaves.
  EXPECT_EQ(*message,
            "&pl2xtg=660&pl2ytg=340&pl2xtgb=-100&pl2ytgb=-100"
            "&pl2flag=de&pl2kind=4&pl2level_cip=10&pl2beginning_tms=499000"
            "&pl2dead=1&A=1&maparr=M&convert_map_info_trigger=1&S=1&match_start_timer=7&pl2shld=1"
            "&B=1&D=1&V=1&T=1&pl2alivetms=530000");
  EXPECT_TRUE(s.queue.announce_player_data.empty());
  EXPECT_TRUE(s.queue.bomb_transfer_data.empty());
  EXPECT_FALSE(s.state.transfer_my_details);
  // The send at 10400 puts the keep-alive limit at 10400 + 3000.
  EXPECT_EQ(s.state.force_transfertimer, 13400);
  // Nothing changed since: nothing goes out until the keep-alive is due.
  EXPECT_FALSE(s.at(10800));
  // The limit itself still counts as waiting, so 13401 is the first moment at which a message with
  // nothing else in it leaves.
  EXPECT_FALSE(s.at(13400));
  EXPECT_EQ(s.at(13401), "&pl2alivetms=530000");
}

TEST(SendStep, WaitsForTheIntervalUnlessAnImmediateSendIsAsked) {
  Sender s;
  s.state.transfertimerbackup = 10000;
  s.state.force_transfertimer = 13000;
  s.queue.bomb_transfer_data = "&pl2bombx=3";
  EXPECT_FALSE(s.at(10300));  // exactly the interval is not yet past it
  s.state.instant_transfer = true;
  // Only 50 ms have passed, so the flag alone lets this through. The send clears it, which makes
  // it good for one message.
  EXPECT_EQ(s.at(10050), "&pl2bombx=3&pl2alivetms=530000");
  EXPECT_FALSE(s.state.instant_transfer);
}

TEST(SendStep, AWaitingChatLineLeavesWithinOneInterval) {
  Sender s;
  s.state.transfertimerbackup = 10000;
  s.state.force_transfertimer = 13000;
  // The interval is over (400 > 300), but there is nothing to say and 13000 is not reached. The
  // refusal leaves the timers as they were, so the same moment can be tried again below.
  EXPECT_FALSE(s.at(10400));
  s.context.chat_pending = true;
  EXPECT_EQ(s.at(10400), "&pl2alivetms=530000");  // the kit adds the line itself
}

TEST(SendStep, TheRoomWaitScreenSendsNoTargetAndNoDetails) {
  Sender s;
  s.context.on_room_wait = true;
  s.state.transferring_my_coordinates_allowed = true;
  s.state.transfer_my_details = true;
  s.queue.announce_player_data = "&player_slots_updated=1";
  // Both the target and the details are allowed here, and the screen alone holds them back.
  EXPECT_EQ(s.at(10400), "&player_slots_updated=1&pl2alivetms=530000");
  EXPECT_TRUE(s.state.transfer_my_details);  // still owed for the match
}

TEST(SendStep, ATargetGoesOutOnceAndAgainAfterANewcomerAsks) {
  Sender s;
  s.state.transferring_my_coordinates_allowed = true;
  ASSERT_TRUE(s.at(10400));
  // The backup started at -10, which differs from 660, so the first message carried the target and
  // the backup then took it.
  EXPECT_EQ(s.state.my_transfer_x_backup, 660);
  set_table(s.table, pl(2, "xtg"), 620.0);
  // Only xtg changed, yet all four coordinates travel together.
  EXPECT_EQ(s.at(10800), "&pl2xtg=620&pl2ytg=340&pl2xtgb=-100&pl2ytgb=-100&pl2alivetms=530000");
  EXPECT_FALSE(s.at(11200));
  // A newcomer: the target, the details and the states that are 1 go out again.
  set_table(s.table, pl(2, "dead"), 1.0);
  ASSERT_TRUE(s.at(11600));  // the death, once
  // Any value other than the current 620 would do: the target then counts as changed.
  s.state.my_transfer_x_backup = -10;
  s.state.transfer_my_details = true;
  const auto again = s.at(12000);
  ASSERT_TRUE(again);
  EXPECT_NE(again->find("&pl2xtg=620"), std::string::npos);
  EXPECT_NE(again->find("&pl2kind=1"), std::string::npos);
  // The message before had set dead_backup to 1. Sending the details puts it back to 0 first, so
  // the unchanged 1 counts as a change again.
  EXPECT_NE(again->find("&pl2dead=1"), std::string::npos);
  EXPECT_EQ(again->find("&pl2shld"), std::string::npos);  // 0 is not repeated
}

}  // namespace
}  // namespace boomgrid
