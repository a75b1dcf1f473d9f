#include "client/match/rules/match_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/match/rules/match_variables.h"

namespace boomgrid::rules {
namespace {

constexpr int64_t fuse = 2000;
constexpr int64_t start = 100000;  // match_start_timer

Bomb bomb_at(int owner, Tile tile, int reach, int64_t exp_tms) {
  return Bomb{.player_id = owner, .tile = tile, .exp_size = reach, .exp_tms = exp_tms, .trap_id = "",
              .bomb_type = bomb_type_bomb};
}

// A row of light blocks with bombs between them, so that explosions, chains
// and their order all leave their mark on the grid.
struct Arena {
  BlockGrid grid{};
  BombField field;

  Arena() {
    for (int x = 0; x < map_size_x; x += 2) grid[4][x] = 101;
    grid[2][5] = heavy_block;
  }
  void drop(const Bomb& bomb) { create_bomb(field, bomb, fuse); }
  void step_to(int64_t tms) {
    OwnPlayerState nobody;
    (void)run_bombs(field, grid, tms, nobody, nullptr);
  }
  [[nodiscard]] std::string digest_at(int64_t point, const std::vector<int>& dead = {}) const {
    const ArenaAtPoint at = arena_at_point(grid, field, point, fuse);
    return match_digest(at.grid, at.bombs, dead);
  }
};

TEST(MatchDigest, IsSixteenHexDigitsThatFollowTheGridTheBombsAndTheDead) {
  const Arena arena;
  const std::string plain = arena.digest_at(start + 5000);
  EXPECT_EQ(plain.size(), 16u);
  EXPECT_EQ(plain.find_first_not_of("0123456789abcdef"), std::string::npos);

  Arena other_grid;
  other_grid.grid[0][0] = heavy_block;
  Arena with_bomb;
  with_bomb.drop(bomb_at(1, {1, 1}, 1, start + 5000 - 1000 + fuse));
  EXPECT_NE(other_grid.digest_at(start + 5000), plain);
  EXPECT_NE(with_bomb.digest_at(start + 5000), plain);
  EXPECT_NE(arena.digest_at(start + 5000, {2}), plain);
  // The dead are a set: order and repeats do not count.
  EXPECT_EQ(arena.digest_at(start + 5000, {3, 2}), arena.digest_at(start + 5000, {2, 3, 2}));
}

TEST(MatchDigest, BringsTheArenaToThePointWhateverStepItWasTakenAt) {
  const int64_t point = start + 5000;
  // Two bombs whose fuses end just before the point (one chains a third),
  // one just after it.
  const std::vector<Bomb> bombs = {bomb_at(1, {1, 4}, 2, point - 30), bomb_at(2, {3, 3}, 3, point + 900),
                                   bomb_at(3, {3, 4}, 1, point - 10), bomb_at(2, {7, 4}, 1, point + 10)};
  std::string reference;
  // Clients whose 50 ms steps fall at every phase against the point.
  for (int64_t phase = 0; phase < 50; phase += 7) {
    Arena client;
    for (const Bomb& b : bombs) client.drop(b);
    int64_t tms = start + phase;
    while (tms < point) {
      client.step_to(tms);
      tms += 50;
    }
    const std::string digest = client.digest_at(point);
    if (reference.empty()) reference = digest;
    EXPECT_EQ(digest, reference) << "phase " << phase;
  }
  // The bomb at (3, 3) was set off by the flame of (3, 4): gone at the point.
  Arena settled;
  for (const Bomb& b : bombs) settled.drop(b);
  const ArenaAtPoint at = arena_at_point(settled.grid, settled.field, point, fuse);
  ASSERT_EQ(at.bombs.size(), 1u);
  EXPECT_EQ(at.bombs[0].tile, (Tile{7, 4}));
  EXPECT_EQ(at.grid[4][2], empty_block);
}

TEST(MatchDigest, LeavesOutBombsStillOnTheirWayAndTraps) {
  const int64_t point = start + 5000;
  Arena knows_all;
  Arena knows_older;
  const Bomb older = bomb_at(1, {1, 1}, 1, point - digest_recent_bomb_ms + fuse);
  const Bomb recent = bomb_at(2, {5, 1}, 1, point - digest_recent_bomb_ms + 1 + fuse);
  knows_all.drop(older);
  knows_all.drop(recent);
  knows_all.drop(Bomb{.player_id = 3, .tile = {9, 1}, .exp_size = 1, .exp_tms = 0, .trap_id = "-17", .bomb_type = bomb_type_trap});
  knows_older.drop(older);
  EXPECT_EQ(knows_all.digest_at(point), knows_older.digest_at(point));
  EXPECT_NE(knows_older.digest_at(point), Arena{}.digest_at(point));
}

// The message a client sends, as pairs in order.
void note_message(DeathStamps& stamps, int sender, const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [name, value] : pairs) stamps.note_pair(name, value, sender);
}

TEST(DeathStamps, ADeathCountsAtTheStampOfItsFirstMessage) {
  DeathStamps stamps;
  note_message(stamps, 2, {{"pl2xtg", "100"}, {"pl2alivetms", "131000"}});
  note_message(stamps, 2, {{"pl2dead", "1"}, {"pl2killedby", "3"}, {"pl2alivetms", "133210"}});
  // Repeated with the details, later: still the first moment.
  note_message(stamps, 2, {{"pl2dead", "1"}, {"pl2alivetms", "135000"}});
  // Somebody else's dead pair and stamp do not count for player 2.
  note_message(stamps, 3, {{"pl2dead", "1"}, {"pl3alivetms", "134000"}});
  EXPECT_EQ(stamps.dead_between(start, 103209), std::vector<int>{});
  EXPECT_EQ(stamps.dead_between(start, 103210), std::vector<int>{2});
  EXPECT_EQ(stamps.dead_between(103211, 200000), std::vector<int>{});

  // Alive again at the next match: the death is over, the next one counts anew.
  note_message(stamps, 2, {{"pl2dead", "0"}, {"pl2alivetms", "190000"}});
  EXPECT_EQ(stamps.dead_between(0, 300000), std::vector<int>{});
  note_message(stamps, 2, {{"pl2dead", "1"}, {"pl2alivetms", "200000"}});
  EXPECT_EQ(stamps.dead_between(170000, 170000), std::vector<int>{2});
}

struct Stepper {
  Arena arena;
  DeathStamps deaths;
  DigestPoints points;
  DigestStepInputs in{.tms = 0, .match_start_timer = start, .own_entry_tms = start, .match_running = true,
                      .bomb_exp_time = fuse};
  // Runs steps of 50 ms from `from` to `to`; the digests they finished.
  std::vector<DigestPoint> run(int64_t from, int64_t to) {
    std::vector<DigestPoint> made;
    for (in.tms = from; in.tms <= to; in.tms += 50)
      if (auto digest = points.step(in, arena.grid, arena.field, deaths)) made.push_back(*digest);
    return made;
  }
};

TEST(DigestPoints, OneDigestPerPointOnceItsDeathsHaveHadTimeToArrive) {
  Stepper client;
  const std::vector<DigestPoint> made = client.run(start + 20, start + 5000 + digest_settle_ms - 30);
  EXPECT_TRUE(made.empty());
  EXPECT_FALSE(client.points.last());
  const std::vector<DigestPoint> next = client.run(start + 5000 + digest_settle_ms + 20, start + 11600);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].point, start + 5000);
  EXPECT_EQ(next[1].point, start + 10000);
  EXPECT_EQ(client.points.last(), next[1]);
}

TEST(DigestPoints, AgreeAcrossClientsThatLearnOfADeathAtDifferentTimes) {
  // Player 2 dies 300 ms before the point: its own client notes its message
  // at once, the other learns of it 900 ms later.
  Stepper dying;
  Stepper watching;
  const std::vector<std::pair<std::string, std::string>> death = {{"pl2dead", "1"}, {"pl2alivetms", "134700"}};
  dying.run(start + 20, start + 4720);
  note_message(dying.deaths, 2, death);
  watching.run(start + 45, start + 5545);
  note_message(watching.deaths, 2, death);
  const std::vector<DigestPoint> a = dying.run(start + 4770, start + 7000);
  const std::vector<DigestPoint> b = watching.run(start + 5595, start + 7000);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0], b[0]);
  Stepper nobody_died;
  EXPECT_NE(nobody_died.run(start, start + 7000).at(0), a[0]);
}

TEST(DigestPoints, SkipPointsTheClientCannotVouchFor) {
  struct Case {
    const char* what;
    int64_t own_entry_tms;
    bool running;
    int64_t first_step;  // the first step after start + 5000
  };
  const Case cases[] = {
      {"entered the match just before the point", start + 4000, true, start + 5020},
      {"the match was over", start, false, start + 5020},
      {"the first step past the point came late", start, true, start + 5300},
  };
  for (const Case& c : cases) {
    Stepper client;
    client.in.own_entry_tms = c.own_entry_tms;
    client.in.match_running = c.running;
    client.run(start + 20, start + 4990);
    const std::vector<DigestPoint> made = client.run(c.first_step, start + 9000);
    EXPECT_TRUE(made.empty()) << c.what;
  }
}

TEST(DigestPoints, ANewMatchStartsItsPointsOver) {
  Stepper client;
  client.run(start + 20, start + 5020);  // a point taken, not finished
  client.in.match_start_timer = start + 60000;
  const std::vector<DigestPoint> made = client.run(start + 60020, start + 66600);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].point, start + 65000);
}

TEST(DigestVariable, ReadersWithoutItStoreItAndReadersWithItCheckIt) {
  // The digest is a player's own entry; anyone else's is refused.
  const std::string value = digest_point_value({start + 5000, "0123456789abcdef"});
  EXPECT_TRUE(accept_received_pair("pl2digest", value, 2, 1));
  EXPECT_FALSE(accept_received_pair("pl2digest", value, 3, 1));
  EXPECT_FALSE(accept_received_pair("pl2digest", "99999999999999999999" + value, 2, 1));
  // A reader without the entry takes it as it takes any unknown name: it
  // passes the check into the table, where no step reads it.
  EXPECT_TRUE(accept_received_pair("pl2digestfromthefuture", value, 2, 1));
}

}  // namespace
}  // namespace boomgrid::rules
