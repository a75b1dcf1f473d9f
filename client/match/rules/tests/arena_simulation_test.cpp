// Four clients, each with its own copy of the arena, that meet only through
// the messages the rules produce (targets and bomb texts), delivered late by
// a seeded delay of one to three steps on one shared clock: their grids must
// end the same and never differ for longer than a message takes (bombs
// explode on the shared clock, not on arrival), and the same seed must play
// the same match.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "client/match/rules/arena_step.h"
#include "client/match/rules/map_generation.h"
#include "client/match/rules/match_clock.h"

namespace boomgrid::rules {
namespace {

constexpr int player_count = 4;
constexpr int64_t fuse = 2000;
constexpr int64_t first_tms = 500000;
constexpr int max_delay_steps = 3;

struct BombText {
  std::string x, y, reach, exptms, type;
};

struct Message {
  int deliver_step = 0;
  int from = 0;
  int to = 0;
  bool is_bomb = false;
  PlayerMotion motion;  // target and waypoint
  BombText bomb;
};

struct Client {
  int plid = 0;
  Arena arena;
  std::vector<ArenaPlayer> players;
  OwnPlayerState own;
  std::mt19937_64 brain;
  HeldDirections held;
};

// Reads a "&name=value..." bomb message back into its five texts.
BombText read_bomb_text(const std::string& text) {
  BombText bomb;
  size_t start = 0;
  while (start < text.size()) {
    const size_t equals = text.find('=', start);
    const size_t next = text.find('&', equals);
    const std::string name = text.substr(start + 1, equals - start - 1);
    const std::string value = text.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
    if (name.ends_with("bombx")) bomb.x = value;
    else if (name.ends_with("bomby")) bomb.y = value;
    else if (name.ends_with("bombexpsize")) bomb.reach = value;
    else if (name.ends_with("bombexptms")) bomb.exptms = value;
    else if (name.ends_with("bombtype")) bomb.type = value;
    start = next == std::string::npos ? text.size() : next;
  }
  return bomb;
}

struct MatchResult {
  std::array<BlockGrid, player_count> grids;
  int bombs_dropped = 0;
  int blocks_destroyed = 0;
  int longest_difference = 0;  // consecutive steps in which some client's grid differed
};

MatchResult play_match(uint64_t seed, int steps) {
  std::mt19937_64 network(seed);
  std::mt19937_64 map_random(seed + 1);
  const RandomFraction fraction = [&map_random] { return std::uniform_real_distribution<double>(0, 1)(map_random); };
  const std::vector<int> drops{0, 0, 0, 1, 2, 3};
  const BlockGrid map = generate_map(fraction, 2, drops);

  std::vector<Client> clients(player_count);
  for (int i = 0; i < player_count; ++i) {
    Client& c = clients[i];
    c.plid = i + 1;
    c.arena.grid = map;
    (void)draw_block_array(c.arena.grid, c.arena.shown, {.overwrite_map = true});
    for (int id = 1; id <= player_count; ++id) c.players.push_back({id, standing_at(start_position(id)), 6, true});
    c.brain.seed(seed * 10 + c.plid);
  }
  std::vector<Message> in_flight;
  MatchResult result;
  int difference_run = 0;
  auto send_to_others = [&](int step, int from, Message message) {
    for (int to = 1; to <= player_count; ++to) {
      if (to == from) continue;
      message.from = from;
      message.to = to;
      message.deliver_step = step + std::uniform_int_distribution<int>(1, max_delay_steps)(network);
      in_flight.push_back(message);
    }
  };

  for (int step = 0; step < steps; ++step) {
    const int64_t tms = first_tms + step * match_step_ms;
    std::erase_if(in_flight, [&](const Message& m) {
      if (m.deliver_step > step) return false;
      Client& c = clients[m.to - 1];
      ArenaPlayer& sender = c.players[m.from - 1];
      if (!m.is_bomb) {
        sender.motion.target = m.motion.target;
        sender.motion.waypoint = m.motion.waypoint;
      } else if (const std::optional<Bomb> bomb =
                     bomb_from_message(m.from, m.bomb.x, m.bomb.y, m.bomb.reach, m.bomb.exptms, m.bomb.type)) {
        create_bomb(c.arena.bombs, *bomb, fuse);
      }
      return true;
    });
    const bool dropping = step < steps - 100;  // the last bombs go off before the end
    for (Client& c : clients) {
      if (std::uniform_int_distribution<int>(0, 7)(c.brain) == 0) {
        const int direction = std::uniform_int_distribution<int>(0, 4)(c.brain);
        c.held = {.up = direction == 0, .left = direction == 1, .down = direction == 2, .right = direction == 3};
      }
      ArenaPlayer& me = c.players[c.plid - 1];
      if (dropping && std::uniform_int_distribution<int>(0, 24)(c.brain) == 0) {
        c.own.my_bomb_limit = 3;
        const BombDrop drop = create_my_bomb(
            c.own, bomb_type_bomb,
            {.plid = c.plid, .tms = tms, .own_tile = tile_of(me.motion.position.x, me.motion.position.y),
             .bomb_exp_time = fuse, .account_id = c.plid});
        if (drop.refusal == DropRefusal::none) {
          create_bomb(c.arena.bombs, drop.bomb, fuse);
          ++result.bombs_dropped;
          Message message;
          message.is_bomb = true;
          message.bomb = read_bomb_text(drop.bomb_transfer_data);
          send_to_others(step, c.plid, message);
        }
      }
      const Point target_before = me.motion.target;
      // Bombs go on exploding outside a running match, where nobody is hit:
      // every player walks and bombs to the end.
      const ArenaStepReport report = step_arena(
          c.arena, c.players, c.own,
          {.tms = tms, .game_state = GameState::match_over, .plid = c.plid, .own_held = c.held, .draw = {}});
      for (const ExplosionReport& e : report.bombs.explosions) result.blocks_destroyed += e.blocks_destroyed;
      if (me.motion.target != target_before) {
        Message message;
        message.motion = me.motion;
        send_to_others(step, c.plid, message);
      }
    }
    const bool differ = std::any_of(clients.begin(), clients.end(),
                                    [&](const Client& c) { return c.arena.grid != clients[0].arena.grid; });
    difference_run = differ ? difference_run + 1 : 0;
    result.longest_difference = std::max(result.longest_difference, difference_run);
  }
  for (int i = 0; i < player_count; ++i) result.grids[i] = clients[i].arena.grid;
  for (const Client& c : clients) EXPECT_TRUE(c.arena.bombs.bombs.empty()) << c.plid;
  return result;
}

TEST(ArenaSimulation, LateMessagesStillDestroyTheSameBlocksOnEveryClient) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    const MatchResult result = play_match(seed, 1600);
    EXPECT_GT(result.bombs_dropped, 40) << seed;
    // A bomb dropped into a flame goes off on its owner's client at once and
    // on the others when its message comes: the grids may differ for as long
    // as a message takes, never longer.
    EXPECT_LE(result.longest_difference, max_delay_steps + 1) << seed;
    EXPECT_GT(result.blocks_destroyed, 4 * 10) << seed;
    for (int i = 1; i < player_count; ++i) EXPECT_EQ(result.grids[i], result.grids[0]) << "seed " << seed << " client " << i + 1;
  }
}

TEST(ArenaSimulation, TheSameSeedPlaysTheSameMatch) {
  const MatchResult first = play_match(7, 800);
  const MatchResult second = play_match(7, 800);
  EXPECT_EQ(first.grids, second.grids);
  EXPECT_EQ(first.bombs_dropped, second.bombs_dropped);
  EXPECT_NE(play_match(8, 800).grids[0], first.grids[0]);
}

}  // namespace
}  // namespace boomgrid::rules
