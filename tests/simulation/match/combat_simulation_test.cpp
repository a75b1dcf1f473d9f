// Whole matches with bombs, four games on one manual clock against the room
// core in memory, every message held back by a random delay: bombs destroy
// the same blocks on every grid and drop the same packs, every death is seen
// by all, the survivors score, at most one is crowned, the creator schedules
// the next match and it starts everywhere; a long match closes in by sudden
// death. Pictures in build/screenshots/match.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include "client/match/rules/match_digest.h"
#include "client/match/rules/match_replay.h"
#include "client/match/rules/match_variables.h"
#include "server/room/room_recorder.h"
#include "tests/simulation/match/combat_rig.h"

namespace boomgrid::lobby_testing {
namespace {

class CombatSimulation : public CombatRig {};

TEST_F(CombatSimulation, BombsKillsCrownAndTheNextMatch) {
  start_match(120);
  // Light blocks: one beside player 1 with a bomb-up pack, one plain beyond it.
  lay_out(open_arena({{{2, 0}, 101}, {{3, 0}, 100}, {{14, 8}, 103}}));

  // Player 1 bombs the block beside it from (1, 0) and steps out of reach.
  walk(1, key_right, {1, 0});
  drop_bomb(1);
  walk(1, key_left, {0, 0});
  walk(1, key_down, {0, 1});
  EXPECT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->match.fields.combat.bomb_field.bombs.empty()) return false;
    for (GameRoot* game : games)
      if (!game->match.fields.combat.bomb_field.bombs.front().ticking) return false;
    return true;
  }, 3000));
  EXPECT_TRUE(rig.screenshot(*games[1], "bomb_about_to_explode"));
  ASSERT_TRUE(no_bombs_anywhere());

  // The first light block went with its pack; the one behind it stands.
  ASSERT_TRUE(grids_agree());
  for (GameRoot* game : games) {
    EXPECT_EQ(rules::cell(game->match.fields.block_array, {2, 0}), rules::empty_block) << game->kit.plid;
    EXPECT_EQ(rules::cell(game->match.fields.block_array, {3, 0}), 100) << game->kit.plid;
    ASSERT_EQ(game->match.fields.combat.bonus_pack_array.size(), 1u) << game->kit.plid;
    EXPECT_EQ(game->match.fields.combat.bonus_pack_array[0].pack.kind, 1);
  }
  EXPECT_TRUE(rig.screenshot(*games[2], "bonus_pack_on_the_floor"));
  for (GameRoot* game : games) EXPECT_FALSE(game->match.fields.state.game_state != rules::GameState::running);

  // Player 1 takes the pack: one more bomb; every game sees it go.
  walk(1, key_up, {0, 0});
  walk(1, key_right, {1, 0});
  walk(1, key_right, {2, 0});
  EXPECT_EQ(player(1).match.fields.combat.own.my_bomb_limit, 2);
  EXPECT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (!game->match.fields.combat.bonus_pack_array.empty()) return false;
    return true;
  }));

  // In the open its flames take all four ways.
  walk(1, key_down, {2, 1});
  walk(1, key_down, {2, 2});
  drop_bomb(1);
  walk(1, key_down, {2, 3});
  walk(1, key_down, {2, 4});
  ASSERT_TRUE(no_bombs_anywhere());
  rig.wait([] { return false; }, 150);
  EXPECT_TRUE(rig.screenshot(*games[1], "explosion_flames"));
  EXPECT_EQ(player(1).match.fields.combat.own.my_active_bomb_number, 0);

  // Player 2 bombs the speed block beside it and takes the pack: it sprints,
  // and every game draws its trail.
  walk(2, key_left, {15, 8});
  drop_bomb(2);
  walk(2, key_right, {16, 8});
  walk(2, key_up, {16, 7});
  ASSERT_TRUE(no_bombs_anywhere());
  ASSERT_TRUE(grids_agree());
  walk(2, key_down, {16, 8});
  walk(2, key_left, {15, 8});
  walk(2, key_left, {14, 8});
  EXPECT_EQ(player(2).match.fields.own_speed.my_speed, 8);
  EXPECT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (!game->match.fields.combat.sprint_trails[2].sprint || entry(*game, "pl2speed") != 8) return false;
    return true;
  }));
  player(2).stage().key_down(KeyEvent{key_right, ""});
  rig.wait([] { return false; }, 200);
  EXPECT_TRUE(rig.screenshot(*games[0], "sprint_trail"));
  player(2).stage().key_up(KeyEvent{key_right, ""});
  walk(2, key_right, {16, 8});

  // Past the score guard, player 2 walks up to player 4 and bombs it.
  rig.wait([] { return false; }, 16000);
  walk(2, key_up, {16, 7});
  for (int row = 6; row >= 1; --row) walk(2, key_up, {16, row});
  drop_bomb(2);
  walk(2, key_down, {16, 2});
  walk(2, key_down, {16, 3});
  ASSERT_TRUE(dead_everywhere(4, 5000));
  for (GameRoot* game : games) EXPECT_EQ(entry(*game, "pl4killedby"), game->kit.plid == 2 ? 0 : 2) << game->kit.plid;
  EXPECT_TRUE(rig.traced(player(3), "Kit chat (4, -1): Player Gold Bee has exploded."));
  // Every survivor scores for it, the victim does not.
  ASSERT_TRUE(rig.wait([&] { return match_score(player(1)) == 1 && match_score(player(2)) == 1 && match_score(player(3)) == 1; }));
  EXPECT_EQ(match_score(player(4)), 0);

  // Player 3 is killed by its own bomb: it names itself, the others score.
  ASSERT_TRUE(no_bombs_anywhere());
  rig.wait([] { return false; }, 10000);  // past the crown's protection time
  drop_bomb(3);
  ASSERT_TRUE(dead_everywhere(3, 5000));
  for (GameRoot* game : games) EXPECT_EQ(entry(*game, "pl3killedby"), 3) << game->kit.plid;
  ASSERT_TRUE(rig.wait([&] { return match_score(player(1)) == 2 && match_score(player(2)) == 2; }));
  EXPECT_EQ(match_score(player(3)), 1);

  // Player 1 too: the match ends with player 2 alone, crowned on every game.
  ASSERT_TRUE(no_bombs_anywhere());
  drop_bomb(1);
  ASSERT_TRUE(dead_everywhere(1, 5000));
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (!crowned(*game, 2)) return false;
    return true;
  }, 3000));
  for (GameRoot* game : games)
    for (int other : {1, 3, 4}) EXPECT_FALSE(crowned(*game, other)) << game->kit.plid << " crowns " << other;
  EXPECT_EQ(match_score(player(2)), 3 + 3);  // three deaths and the crown
  EXPECT_TRUE(rig.screenshot(player(3), "crown"));
  ASSERT_TRUE(grids_agree());

  // The creator, dead as it is, schedules the next match; it starts on every game.
  const std::string old_map = grid_of(*games[0]);
  ASSERT_TRUE(next_match_everywhere());
  ASSERT_TRUE(grids_agree());
  EXPECT_NE(grid_of(*games[0]), old_map);
  for (GameRoot* game : games) {
    EXPECT_FALSE(crowned(*game, 2)) << game->kit.plid;
    EXPECT_EQ(game->match.fields.combat.own.my_bomb_limit, 1) << game->kit.plid;
  }
}

// Two drops of one player a step apart can reach another game within one of
// its steps when the network bunches them: both bombs lie there.
TEST_F(CombatSimulation, TwoBombMessagesOfOnePlayerWithinOneStepBothLieOnEveryGame) {
  start_match(0);
  lay_out(open_arena({}));
  GameRoot& dropper = player(2);
  const int64_t fuse_ends = static_cast<int64_t>(entry(dropper, "tms")) + 2500;
  const auto bomb_message = [](rules::Tile tile, int64_t exp_tms) {
    std::string text;
    for (const auto& [suffix, value] : {std::pair{"bombx", std::to_string(tile.x)}, std::pair{"bomby", std::to_string(tile.y)},
                                        std::pair{"bombexpsize", std::string("1")}, std::pair{"bombtype", std::string("1")},
                                        std::pair{"bombexptms", std::to_string(exp_tms)}})
      text += rules::wire_pair(pl(2, suffix), value);
    return text;
  };
  // Player 2's game writes both messages at once; with no delay spread they
  // arrive together.
  dropper.kit.lobbex_transfer_data(bomb_message({8, 4}, fuse_ends));
  dropper.kit.lobbex_transfer_data(bomb_message({8, 2}, fuse_ends + 32));
  for (int plid : {1, 3, 4}) {
    GameRoot& game = player(plid);
    ASSERT_TRUE(rig.wait([&] { return !game.match.fields.combat.bomb_field.bombs.empty(); }, 1000)) << "game " << plid;
    ASSERT_TRUE(rig.wait([&] { return game.match.fields.combat.bomb_field.bombs.size() == 2; }, 200))
        << "game " << plid << " holds only the bomb at (" << game.match.fields.combat.bomb_field.bombs[0].tile.x << ","
        << game.match.fields.combat.bomb_field.bombs[0].tile.y << ")";
    std::set<std::pair<int, int>> tiles;
    for (const rules::Bomb& bomb : game.match.fields.combat.bomb_field.bombs) tiles.insert({bomb.tile.x, bomb.tile.y});
    EXPECT_EQ(tiles, (std::set<std::pair<int, int>>{{8, 4}, {8, 2}})) << "game " << plid;
  }
}

// A map the creator sent before its own explosion can reach a game after
// that game's explosion of the same bomb: the blocks it shows stay gone.
TEST_F(CombatSimulation, ALateMapOfTheCreatorBringsBackNoDestroyedBlock) {
  start_match(0);
  lay_out(open_arena({{{2, 0}, 101}, {{3, 0}, 100}}));
  GameRoot* creator = nullptr;
  for (GameRoot* game : games)
    if (game->match.is_creator()) creator = game;
  ASSERT_NE(creator, nullptr);
  const std::string map_before = grid_of(*creator);
  walk(1, key_right, {1, 0});
  drop_bomb(1);
  walk(1, key_left, {0, 0});
  walk(1, key_down, {0, 1});
  ASSERT_TRUE(no_bombs_anywhere());
  ASSERT_TRUE(grids_agree());
  ASSERT_EQ(creator->match.fields.block_array[0][2], rules::empty_block);
  const auto maps_taken = [&](GameRoot& game) {
    const std::vector<std::string>& trace = rig.trace_of(game);
    return std::count(trace.begin(), trace.end(), "CONVERT_MAP_INFO");
  };
  std::map<GameRoot*, long> taken_before;
  for (GameRoot* game : games) taken_before[game] = maps_taken(*game);
  // The map from before the explosion, as the creator's message carried it.
  creator->kit.lobbex_transfer_data("&maparr=" + map_before + "&convert_map_info_trigger=1");
  for (GameRoot* game : games) {
    if (game == creator) continue;
    ASSERT_TRUE(rig.wait([&] { return maps_taken(*game) > taken_before[game]; }, 1000)) << "game " << game->kit.plid;
    EXPECT_EQ(game->match.fields.block_array[0][2], rules::empty_block) << "game " << game->kit.plid;
    EXPECT_EQ(game->match.fields.block_array[0][3], 100) << "game " << game->kit.plid;
    EXPECT_EQ(grid_of(*game), grid_of(*creator)) << "game " << game->kit.plid;
  }
}

TEST_F(CombatSimulation, ALongMatchClosesInBySuddenDeath) {
  start_match(120, 20000);
  const std::string map = grid_of(*games[0]);
  // The spiral starts on player 1's corner, then takes players 4 and 2 on
  // theirs (blocks 17 and 25); player 3 is left and crowned.
  ASSERT_TRUE(dead_everywhere(1, 25000));
  ASSERT_TRUE(rig.wait([&] { return games[0]->match.fields.combat.sudden_death.sudden_death_block_count >= 12; }, 10000));
  ASSERT_TRUE(grids_agree(1000));
  EXPECT_TRUE(rig.screenshot(*games[2], "sudden_death_half_way"));
  ASSERT_TRUE(dead_everywhere(4, 10000));
  ASSERT_TRUE(dead_everywhere(2, 10000));
  for (GameRoot* game : games) {
    EXPECT_EQ(entry(*game, "pl1killedby"), -1);
    EXPECT_EQ(entry(*game, "pl2killedby"), -1);
  }
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (!crowned(*game, 3) || game->match.fields.combat.sudden_death.sudden_death_running != 0) return false;
    return true;
  }, 3000));
  ASSERT_TRUE(grids_agree());
  const int fallen = fallen_blocks(*games[0]);
  EXPECT_EQ(fallen, games[0]->match.fields.combat.sudden_death.sudden_death_block_count);
  EXPECT_GE(fallen, 25);
  for (GameRoot* game : games)
    EXPECT_EQ(game->match.fields.combat.sudden_death.sudden_death_block_count, fallen) << game->kit.plid;
  // The next match starts everywhere on a new map without fallen blocks.
  ASSERT_TRUE(next_match_everywhere());
  ASSERT_TRUE(grids_agree());
  for (GameRoot* game : games) EXPECT_EQ(fallen_blocks(*game), 0) << game->kit.plid << "\n" << grid_of(*game);
}

}  // namespace
}  // namespace boomgrid::lobby_testing

namespace boomgrid::lobby_testing {
namespace {

// Each game's digest of every point it reached, by point.
using DigestsByPoint = std::map<int64_t, std::map<int, std::string>>;

void collect_digests(const std::vector<GameRoot*>& games, DigestsByPoint& seen) {
  for (GameRoot* game : games)
    if (const auto& last = game->match.fields.digest_points.last()) seen[last->point][game->kit.plid] = last->hex;
}

// A fresh folder for the room server's recordings.
std::filesystem::path recordings_folder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("boomgrid-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The one room's recording in `folder`, read whole ("" unless there is
// exactly one); the folder goes.
std::string read_room_recording(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& file : std::filesystem::directory_iterator(folder)) files.push_back(file.path());
  std::ostringstream recording;
  if (files.size() == 1) recording << std::ifstream(files[0]).rdbuf();
  std::filesystem::remove_all(folder);
  return recording.str();
}

// The configuration the players had, as a watcher of their recording needs it.
rules::WatchedMatchRules watched_rules(GameRoot& game) {
  const double configured_fuse = game.run.client_config.bomb_exp_time;
  const double fuse = configured_fuse == configured_fuse ? configured_fuse : MatchTuning{}.bomb_exp_time;
  return {.bomb_exp_time = static_cast<int64_t>(fuse), .sudden_death = game.match.sudden_death_timing()};
}

// The room's recording ended and watched with the configuration `game`
// had: every point after `after` that the games sent digests for is the
// watcher's too; how many such points there were.
struct WatchedRecording {
  rules::ReplayResult replay;
  size_t compared = 0;
};
WatchedRecording watch_recording(MemoryRoomServer& room, std::unique_ptr<room::RoomRecorder>& recorder,
                                 const std::filesystem::path& folder, GameRoot& game, int64_t after) {
  room.set_recording(nullptr);
  recorder.reset();
  const std::string recording = read_room_recording(folder);
  EXPECT_FALSE(recording.empty());
  WatchedRecording watched{rules::replay_recording(recording, watched_rules(game)), 0};
  for (const rules::ReplayedPoint& point : watched.replay.points) {
    if (point.players.empty() || point.point <= after) continue;
    ++watched.compared;
    EXPECT_TRUE(point.agrees()) << "point " << point.point << " replay " << point.replay;
  }
  return watched;
}

TEST_F(CombatSimulation, EveryGameHasTheSameDigestAtEveryPointUnderDelaysAndItsRecordingReplaysToThem) {
  const std::filesystem::path recordings = recordings_folder("digest-recording");
  auto recorder = std::make_unique<room::RoomRecorder>(recordings, 4 * 1024 * 1024, room::LogSink{});
  rig.rooms[0]->set_recording(recorder.get());
  start_match(300);
  lay_out(open_arena({{{2, 0}, 101}, {{3, 0}, 100}, {{14, 8}, 103}, {{15, 7}, 100}}));
  DigestsByPoint seen;
  const auto collecting = [&](const std::function<void()>& play) {
    play();
    collect_digests(games, seen);
  };
  // A block goes, a bomb lies across a point, and player 2 dies by its own bomb.
  collecting([&] { walk(1, key_right, {1, 0}); });
  collecting([&] { drop_bomb(1); });
  collecting([&] { walk(1, key_left, {0, 0}); });
  collecting([&] { walk(1, key_down, {0, 1}); });
  collecting([&] { drop_bomb(2); });
  ASSERT_TRUE(dead_everywhere(2, 5000));
  const int64_t last_point_wanted = games[0]->match.fields.state.match_start_timer + 4 * rules::digest_point_interval_ms;
  ASSERT_TRUE(rig.wait([&] {
    collect_digests(games, seen);
    for (GameRoot* game : games) {
      const auto& last = game->match.fields.digest_points.last();
      if (!last || last->point < last_point_wanted) return false;
    }
    return true;
  }, 30000));
  size_t compared = 0;
  for (const auto& [point, by_player] : seen) {
    if (by_player.size() < games.size()) continue;
    ++compared;
    for (const auto& [plid, hex] : by_player) EXPECT_EQ(hex, by_player.begin()->second) << "point " << point << " player " << plid;
  }
  EXPECT_GE(compared, 2u);
  // Player 2's death reached the digest: the last point differs from one
  // taken over the same grid and bombs with nobody dead.
  const auto& last = games[0]->match.fields.digest_points.last();
  ASSERT_TRUE(last);
  EXPECT_NE(last->hex, rules::match_digest(games[0]->match.fields.block_array, {}, {}));

  // The room server's recording of it, watched again, reaches the same
  // digest at every point the games sent one for.
  const WatchedRecording watched = watch_recording(*rig.rooms[0], recorder, recordings, *games[0], 0);
  EXPECT_GE(watched.compared, 3u);
  const rules::ReplayResult& replay = watched.replay;
  ASSERT_TRUE(replay.final_digest);
  EXPECT_EQ(*replay.final_digest, seen.rbegin()->second.begin()->second);
}

// Sudden death closes in for half a minute while two players wait in the
// middle: the creator's fallen blocks reach the others a message later, yet
// every game has the same digest at every point, and so does the watcher of
// the room's recording.
TEST_F(CombatSimulation, EveryGameHasTheSameDigestUnderSuddenDeathAndItsRecordingReplaysToThem) {
  const std::filesystem::path recordings = recordings_folder("sudden-death-recording");
  auto recorder = std::make_unique<room::RoomRecorder>(recordings, 16 * 1024 * 1024, room::LogSink{});
  rig.rooms[0]->set_recording(recorder.get());
  start_match(300, 10000);
  // Light blocks on the spiral's path and off it.
  lay_out(open_arena({{{5, 0}, 101}, {{16, 3}, 100}, {{6, 8}, 102}, {{10, 2}, 100}}));
  // Player 2 from the bottom right corner to the last tile the spiral leaves
  // free, (12, 4); player 3 from the bottom left to (8, 4). Players 1 and 4
  // stay in their corners and are the first the blocks take.
  for (int row = 7; row >= 4; --row) walk(2, key_up, {16, row});
  for (int column = 15; column >= 12; --column) walk(2, key_left, {column, 4});
  for (int row = 7; row >= 4; --row) walk(3, key_up, {0, row});
  for (int column = 1; column <= 8; ++column) walk(3, key_right, {column, 4});
  DigestsByPoint seen;
  const int64_t start = games[0]->match.fields.state.match_start_timer;
  const int64_t onset = start + 10000;
  ASSERT_TRUE(rig.wait([&] {
    collect_digests(games, seen);
    return dead_everywhere(3, 0) && !seen.empty() && seen.rbegin()->first >= onset + 30000;
  }, 70000));
  ASSERT_TRUE(rig.wait([&] {
    collect_digests(games, seen);
    return crowned(*games[0], 2);
  }, 5000));
  size_t under_sudden_death = 0;
  for (const auto& [point, by_player] : seen) {
    if (point <= onset) continue;
    if (by_player.size() >= 2) ++under_sudden_death;
    for (const auto& [plid, hex] : by_player)
      EXPECT_EQ(hex, by_player.begin()->second) << "point " << point - start << " player " << plid;
  }
  EXPECT_GE(under_sudden_death, 5u);

  EXPECT_GE(watch_recording(*rig.rooms[0], recorder, recordings, *games[0], onset).compared, 5u);
}

}  // namespace
}  // namespace boomgrid::lobby_testing
