#include "client/match/rules/match_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/match/rules/match_clock.h"
#include "client/match/rules/match_variables.h"
#include "client/match/rules/pending_flames.h"

namespace boomgrid::rules {
namespace {

constexpr int64_t fuse = 2000;
constexpr int64_t start = 100000;  // match_start_timer
constexpr SuddenDeathSchedule no_sudden_death{};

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
    const ArenaAtPoint at = arena_at_point(grid, field, point, fuse, no_sudden_death);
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
  const ArenaAtPoint at = arena_at_point(settled.grid, settled.field, point, fuse, no_sudden_death);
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

// Slot 2 changes hands: the newcomer's first death is stamped at its own
// message, not hidden behind the leaver's.
TEST(DeathStamps, ANewPlayerInASlotStartsWithoutTheLeaversDeath) {
  DeathStamps stamps;
  note_message(stamps, 2, {{"pl2dead", "1"}, {"pl2alivetms", "133210"}});
  note_message(stamps, 3, {{"pl3dead", "1"}, {"pl3alivetms", "134000"}});
  stamps.forget(2);
  stamps.forget(0);   // no such slots: nothing happens
  stamps.forget(99);
  EXPECT_EQ(stamps.stamp_of(2), std::nullopt);
  EXPECT_EQ(stamps.stamp_of(3), 104000);
  note_message(stamps, 2, {{"pl2dead", "1"}, {"pl2alivetms", "233210"}});
  EXPECT_EQ(stamps.stamp_of(2), 203210);
}

struct Stepper {
  Arena arena;
  DeathStamps deaths;
  DigestPoints points;
  DigestStepInputs in{.tms = 0, .match_start_timer = start, .own_entry_tms = start, .match_running = true,
                      .bomb_exp_time = fuse, .sudden_death = {.sudden_death_onset_ms = 120000,
                                                              .sudden_death_block_interval_ms = 300}};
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

// Sudden death as the clients of one match live it: the creator drops each
// block in its first step past the block's time, sends its grid and state,
// and runs its bombs; the others take its maps some hundred milliseconds
// later; when it leaves, another carries on as creator, after a gap, from
// the grid and state it last received. Each client steps at its own phase
// on its own reading of the shared clock, which may run behind the others'.
class SuddenDeathMatch {
 public:
  static constexpr SuddenDeathTiming timing{.sudden_death_onset_ms = 20000, .sudden_death_block_interval_ms = 300};

  struct Client {
    int64_t phase = 0;
    int64_t delay = 0;        // of the creator's messages to it
    int64_t clock_offset = 0;  // its shared clock against the first creator's
    int creator = 0;          // whose messages it takes; itself when it is the creator
    int64_t leaves_at = INT64_MAX;
    BlockGrid grid{};
    BombField field;
    SuddenDeathState state;
    DigestPoints points;
    DeathStamps deaths;
    size_t messages_taken = 0;
    std::map<int64_t, std::string> digests;
  };
  struct Message {
    int64_t sent = 0;
    BlockGrid grid{};
    SuddenDeathState state;
  };

  SuddenDeathMatch(const BlockGrid& grid, const std::vector<Bomb>& bombs) : grid_(grid), bombs_(bombs) {}

  Client& add(int64_t phase, int64_t delay, int creator, int64_t clock_offset = 0) {
    Client& client = clients_.emplace_back();
    client.phase = phase;
    client.delay = delay;
    client.clock_offset = clock_offset;
    client.creator = creator;
    client.grid = grid_;
    for (const Bomb& bomb : bombs_) create_bomb(client.field, bomb, fuse);
    return client;
  }

  void run(int64_t from, int64_t to, const std::function<void(int64_t)>& at_each_ms = {}) {
    for (int64_t tms = from; tms <= to; ++tms) {
      if (at_each_ms) at_each_ms(tms);
      for (size_t id = 0; id < clients_.size(); ++id)
        if ((tms - clients_[id].phase) % match_step_ms == 0 && tms < clients_[id].leaves_at) step(static_cast<int>(id), tms);
    }
  }

  std::vector<Client>& clients() { return clients_; }

 private:
  // A step at `now` of the first creator's clock; messages go and come by it.
  void step(int id, int64_t now) {
    Client& client = clients_[static_cast<size_t>(id)];
    const int64_t tms = now + client.clock_offset;
    const DigestStepInputs in{.tms = tms, .match_start_timer = start, .own_entry_tms = start, .match_running = true,
                              .bomb_exp_time = fuse, .sudden_death = timing};
    if (const std::optional<DigestPoint> digest = client.points.step(in, client.grid, client.field, client.deaths))
      client.digests[digest->point] = digest->hex;
    const bool creator = client.creator == id;
    if (!creator) {
      // The creator's maps and state that have arrived, as convert_map_info
      // and the sudden death variables take them.
      const std::vector<Message>& sent = outbox_[client.creator];
      for (; client.messages_taken < sent.size() && sent[client.messages_taken].sent + client.delay <= now;
           ++client.messages_taken) {
        BlockGrid received = sent[client.messages_taken].grid;
        keep_blocks_awaiting_flames(received, client.grid, client.field.bombs);
        client.grid = received;
        client.state = sent[client.messages_taken].state;
      }
    }
    (void)sudden_death_run(client.state, client.grid, tms, start, timing, creator);
    OwnPlayerState nobody;
    (void)run_bombs(client.field, client.grid, tms, nobody, nullptr);
    if (creator) outbox_[id].push_back({now, client.grid, client.state});
  }

  BlockGrid grid_;
  std::vector<Bomb> bombs_;
  std::vector<Client> clients_;
  std::map<int, std::vector<Message>> outbox_;
};

TEST(DigestPoints, AgreeUnderSuddenDeathWhateverBlocksHaveArrived) {
  // Heavy blocks on the odd tiles; on row 8 the 34th block of the spiral
  // falls on a light block at (7, 8) 100 ms before the point at 130000, so
  // only the creator holds it then; a bomb at (4, 8) explodes between every
  // client's last step and that point and destroys the light block at (6, 8).
  BlockGrid grid{};
  for (int y = 1; y < map_size_y; y += 2)
    for (int x = 1; x < map_size_x; x += 2) grid[y][x] = heavy_block;
  grid[8][7] = 101;
  grid[8][6] = 102;
  grid[0][3] = 103;
  SuddenDeathMatch match(grid, {bomb_at(2, {4, 8}, 2, start + 29995)});
  const int64_t leaves = start + 40000;  // the creator goes; the next takes over 700 ms later
  SuddenDeathMatch::Client& first = match.add(10, 0, 0);
  first.leaves_at = leaves;
  match.add(35, 250, 0);  // client 1: takes the maps of the creator of the moment
  match.add(3, 120, 0);   // client 2: the next creator
  match.add(20, 30, 0, -150);  // client 3: its clock 150 ms behind, its messages quick
  bool lagging_seen = false;
  match.run(start, start + 72000, [&](int64_t tms) {
    auto& clients = match.clients();
    if (tms == leaves + 700) {
      for (size_t id : {size_t{1}, size_t{2}, size_t{3}}) {
        clients[id].creator = 2;
        clients[id].messages_taken = 0;
      }
    }
    // The receivers' own grids do lag behind the schedule.
    if (tms % digest_point_interval_ms == 0 && tms > start + 25000 && tms < leaves)
      lagging_seen = lagging_seen || clients[1].grid != clients[0].grid;
  });
  EXPECT_TRUE(lagging_seen);

  const auto& clients = match.clients();
  int compared = 0;
  for (const auto& [point, hex] : clients[1].digests) {
    for (size_t other : {size_t{0}, size_t{2}, size_t{3}}) {
      const auto same_point = clients[other].digests.find(point);
      if (same_point == clients[other].digests.end()) continue;
      ++compared;
      EXPECT_EQ(same_point->second, hex) << "point " << point - start << " clients 1 and " << other;
    }
  }
  EXPECT_GE(compared, 30);
  // The digests took the blocks: the last point's has all 152 of them, the
  // one at 130000 the 34 due, the bomb's flame and the blocks of the margin.
  BlockGrid closed = grid;
  for (const Tile& tile : sudden_death_tiles_fallen_by(start + 70000, start, SuddenDeathMatch::timing))
    cell(closed, tile) = sudden_death_block_id;
  EXPECT_EQ(clients[1].digests.at(start + 70000), match_digest(closed, {}, {}));
  BlockGrid at_130000 = grid;
  for (const Tile& tile : sudden_death_tiles_fallen_by(start + 30000, start, SuddenDeathMatch::timing))
    cell(at_130000, tile) = sudden_death_block_id;
  at_130000[8][6] = empty_block;
  for (const Tile& tile :
       sudden_death_tiles_fallen_by(start + 30000 + digest_falling_margin_ms, start, SuddenDeathMatch::timing))
    cell(at_130000, tile) = sudden_death_block_id;
  EXPECT_EQ(clients[1].digests.at(start + 30000), match_digest(at_130000, {}, {}));
}

TEST(DigestVariable, ReadersWithoutItStoreItAndReadersWithItCheckIt) {
  // The digest is a player's own entry; anyone else's is refused.
  const std::string value = digest_point_value({start + 5000, "0123456789abcdef"});
  EXPECT_TRUE(accept_received_pair("pl2digest", value, 2, {1, 1}));
  EXPECT_FALSE(accept_received_pair("pl2digest", value, 3, {1, 1}));
  EXPECT_FALSE(accept_received_pair("pl2digest", "99999999999999999999" + value, 2, {1, 1}));
  // A reader without the entry takes it as it takes any unknown name: it
  // passes the check into the table, where no step reads it.
  EXPECT_TRUE(accept_received_pair("pl2digestfromthefuture", value, 2, {1, 1}));
}

}  // namespace
}  // namespace boomgrid::rules
