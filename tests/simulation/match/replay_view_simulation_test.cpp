// A real match of four games recorded by the room server's RoomRecorder,
// then watched again through the replay view: the game's own match screen
// on a watcher's host, stepped on a manual clock of its own. At a moment of
// the recorded clock it shows the grid, the pack and the figures the players
// had then; its digest at every point is theirs; the pace follows the clock
// at the speed chosen; a match closed in by sudden death shows its falling
// blocks, its crown and the next match. Pictures in build/screenshots/match
// (replay_*.png).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "client/match/rules/match_digest.h"
#include "client/replay/match_replay_view.h"
#include "server/room/room_recorder.h"
#include "tests/simulation/match/combat_rig.h"

namespace boomgrid::lobby_testing {
namespace {

using DigestsByPoint = std::map<int64_t, std::map<int, std::string>>;

class ReplayViewSimulation : public CombatRig {
 protected:
  void collect_digests() {
    for (GameRoot* game : games)
      if (const auto& last = game->match.fields.digest_points.last()) seen[last->point][game->kit.plid] = last->hex;
  }
  // Plays on the loop until `done`, collecting every game's digests.
  bool play_until(const std::function<bool()>& done, int64_t limit_ms) {
    return rig.wait([&] {
      collect_digests();
      return done();
    }, limit_ms);
  }

  // The room server's file of the match played so far.
  std::string recorded() {
    rig.rooms[0]->set_recording(nullptr);
    recorder.reset();
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(recordings)) files.push_back(file.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    std::ifstream in(files[0]);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void start_recording() {
    std::filesystem::remove_all(recordings);
    std::filesystem::create_directories(recordings);
    recorder = std::make_unique<room::RoomRecorder>(recordings, 4 * 1024 * 1024, room::LogSink{});
    rig.rooms[0]->set_recording(recorder.get());
  }
  ~ReplayViewSimulation() override { std::filesystem::remove_all(recordings); }

  const std::filesystem::path recordings =
      std::filesystem::temp_directory_path() / ("boomgrid-replay-view-" + std::to_string(::getpid()));
  std::unique_ptr<room::RoomRecorder> recorder;
  DigestsByPoint seen;
};

// The watcher's side: its own stage, the game's layouts and content, a
// manual clock; the fuse and the sudden-death onset are the players'.
struct Watcher {
  Watcher(LobbyRig& rig, const GameRoot& player)
      : content(content_for(player)),
        stage(rig.display.images(), nullptr, &rig.display.fonts()),
        view(stage, rig.symbols, content, clock, nullptr, {}),
        display(rig.display) {}

  static replay::ReplayContent content_for(const GameRoot& player) {
    replay::ReplayContent loaded;
    if (auto error = replay::load_replay_content(BOOMGRID_ASSETS_DIR, loaded)) ADD_FAILURE() << *error;
    const ClientConfig& config = player.run.client_config;
    if (config.bomb_exp_time == config.bomb_exp_time) loaded.tuning.bomb_exp_time = config.bomb_exp_time;
    if (config.sudden_death_onset_ms == config.sudden_death_onset_ms)
      loaded.tuning.sudden_death_onset_ms = config.sudden_death_onset_ms;
    return loaded;
  }
  // Frames of the clock (50 ms, shorter near the end at a high speed, so as
  // not to pass it by more than a step) until the view has stepped to `recorded_ms`.
  void watch_until(int64_t recorded_ms) {
    for (int frame = 0; frame < 100000 && !view.finished() && view.position() < recorded_ms; ++frame) {
      const auto left = static_cast<int64_t>(static_cast<double>(recorded_ms - view.position()) / view.speed());
      frame_of(std::clamp<int64_t>(left, 1, 50));
    }
  }
  void frame_of(int64_t ms) {
    clock.advance(ms);
    view.on_frame();
    if (const auto& last = view.match().fields.digest_points.last()) digests[last->point] = last->hex;
  }
  // Whether the view holds `grid` at one of its steps within `slack` ms of
  // `at` either way (it stops at the first such step). Blocks fall every few
  // hundred ms, and a game's shared clock is the server's only as well as
  // its pings measured it under the delays.
  bool holds_grid_near(const std::string& grid, int64_t at, int64_t slack) {
    for (int64_t ms = at - slack; ms <= at + slack; ms += rules::match_step_ms) {
      view.run_to(ms);
      if (rules::write_map_text(view.match().fields.block_array) == grid) return true;
    }
    return false;
  }
  bool screenshot(const std::string& name) {
    display.render(stage);
    std::filesystem::create_directories(BOOMGRID_SCREENSHOTS);
    return display.save_png(std::string(BOOMGRID_SCREENSHOTS) + "/" + name + ".png");
  }
  [[nodiscard]] DisplayObject* arena_object(const std::string& name) const {
    return const_cast<Stage&>(stage).root().find_path("bg." + name);
  }

  replay::ReplayContent content;
  ManualClock clock{0};
  Stage stage;
  replay::MatchReplayView view;
  HeadlessDisplay& display;
  std::map<int64_t, std::string> digests;  // the view's own, by point
};

TEST_F(ReplayViewSimulation, ARecordedMatchWatchedOnTheManualClockShowsWhatThePlayersHadAndEndsWithTheirDigest) {
  start_recording();
  start_match(300);
  // A light block hiding a bomb pack beside player 1, and player 2 cornered.
  lay_out(open_arena({{{2, 0}, 101}, {{3, 0}, 100}, {{14, 8}, 103}, {{15, 7}, 100}}));
  walk(1, key_right, {1, 0});
  drop_bomb(1);
  const int64_t explosion = games[0]->match.fields.combat.bomb_field.bombs.front().exp_tms;
  walk(1, key_left, {0, 0});
  walk(1, key_down, {0, 1});
  ASSERT_TRUE(no_bombs_anywhere());
  ASSERT_TRUE(grids_agree());
  // What every player had once the block was gone and its pack lay there.
  const std::string agreed_grid = grid_of(*games[0]);
  int64_t agreed_at = 0;
  for (GameRoot* game : games) agreed_at = std::max(agreed_at, static_cast<int64_t>(entry(*game, "tms")));
  ASSERT_EQ(rules::cell(games[0]->match.fields.block_array, {2, 0}), rules::empty_block);
  drop_bomb(2);
  ASSERT_TRUE(dead_everywhere(2, 5000));
  const int64_t last_point_wanted = games[0]->match.fields.state.match_start_timer + 4 * rules::digest_point_interval_ms;
  ASSERT_TRUE(play_until([&] {
    for (GameRoot* game : games) {
      const auto& last = game->match.fields.digest_points.last();
      if (!last || last->point < last_point_wanted) return false;
    }
    return true;
  }, 30000));
  const std::string recording = recorded();
  ASSERT_FALSE(recording.empty());

  Watcher watcher(rig, *games[0]);
  replay::MatchReplayView& view = watcher.view;
  ASSERT_EQ(view.open(recording), std::nullopt);
  EXPECT_EQ(view.watcher_plid(), 9) << "an id no player of the room had";

  // The pace: 1 s of the clock is 1 s of the match, at 4x it is 4 s, paused nothing.
  const int64_t began = view.position();
  for (int i = 0; i < 20; ++i) watcher.frame_of(50);
  EXPECT_EQ(view.position(), began + 1000);
  view.set_speed(4);
  for (int i = 0; i < 10; ++i) watcher.frame_of(50);
  EXPECT_EQ(view.position(), began + 3000);
  view.set_paused(true);
  watcher.frame_of(5000);
  EXPECT_EQ(view.position(), began + 3000);
  view.set_paused(false);
  view.set_speed(1);

  // The bomb lies, then its flames burn, as the players saw them.
  watcher.watch_until(explosion - 800);
  ASSERT_NE(watcher.arena_object("bomb"), nullptr);
  EXPECT_TRUE(watcher.screenshot("replay_bomb_lying"));
  watcher.watch_until(explosion + 100);
  EXPECT_NE(watcher.arena_object("flame"), nullptr);
  EXPECT_TRUE(watcher.screenshot("replay_flames"));

  // The moment every player held the same grid: the watcher holds it too,
  // draws a block for each block and none elsewhere, shows the pack, and
  // player 1 stands where it walked.
  watcher.watch_until(agreed_at);
  const Match& watched = view.match();
  EXPECT_EQ(rules::write_map_text(watched.fields.block_array), agreed_grid);
  for (int row = 0; row < rules::map_size_y; ++row)
    for (int column = 0; column < rules::map_size_x; ++column) {
      const bool block = watched.fields.block_array[static_cast<size_t>(row)][static_cast<size_t>(column)] != 0;
      const std::string name = "block_" + std::to_string(row) + "_" + std::to_string(column);
      EXPECT_EQ(watcher.arena_object(name) != nullptr, block) << name;
    }
  EXPECT_NE(watcher.arena_object("bonuspack"), nullptr);
  DisplayObject* first = watcher.arena_object("player_1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->x, rules::centre_of({0, 1}).x);
  EXPECT_EQ(first->y, rules::centre_of({0, 1}).y);
  EXPECT_EQ(watcher.arena_object("player_9"), nullptr) << "the watcher has no figure";
  watcher.watch_until(agreed_at + 1000);
  EXPECT_EQ(watcher.arena_object("flame"), nullptr);
  EXPECT_NE(watcher.arena_object("bonuspack"), nullptr);
  EXPECT_TRUE(watcher.screenshot("replay_pack_on_the_floor"));

  // To the end: player 2 died there too, every point the players agreed on
  // is the watcher's, and it ends with their last digest.
  view.set_speed(16);
  watcher.watch_until(view.end_ms());
  ASSERT_TRUE(view.finished());
  DisplayObject* second = watcher.arena_object("player_2");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->visible);
  EXPECT_TRUE(watcher.screenshot("replay_end"));
  size_t compared = 0;
  for (const auto& [point, by_player] : seen) {
    if (by_player.size() < games.size()) continue;
    ++compared;
    const auto own = watcher.digests.find(point);
    ASSERT_NE(own, watcher.digests.end()) << "point " << point;
    EXPECT_EQ(own->second, by_player.begin()->second) << "point " << point;
  }
  EXPECT_GE(compared, 3u);
  EXPECT_EQ(watched.last_match_digest(), seen.rbegin()->second.begin()->second);
  auto* banner = watcher.stage.root().find_as<TextField>("replay_scene.replay_banner.replay_banner_text");
  ASSERT_NE(banner, nullptr);
  EXPECT_NE(banner->text().find("REPLAY OVER"), std::string::npos) << banner->text();
  EXPECT_NE(banner->text().find(watched.last_match_digest()), std::string::npos) << banner->text();
}

// Sudden death closes a match in, player 3 is crowned and the next match
// starts on a new map: the replay shows the falling blocks on the grid the
// players had, the crown and the wait for the next match, then that map.
TEST_F(ReplayViewSimulation, AMatchClosedInBySuddenDeathReplaysWithItsFallingBlocksItsCrownAndTheNextMatch) {
  const auto latest_tms = [&] {
    int64_t latest = 0;
    for (GameRoot* game : games) latest = std::max(latest, static_cast<int64_t>(entry(*game, "tms")));
    return latest;
  };
  start_recording();
  start_match(120, 20000);
  ASSERT_TRUE(dead_everywhere(1, 25000));
  ASSERT_TRUE(rig.wait([&] { return games[0]->match.fields.combat.sudden_death.sudden_death_block_count >= 12; }, 10000));
  ASSERT_TRUE(grids_agree(1000));
  const std::string closing_in = grid_of(*games[0]);
  const int64_t closing_in_at = latest_tms();
  ASSERT_GE(fallen_blocks(*games[0]), 12);
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (!crowned(*game, 3)) return false;
    return true;
  }, 25000));
  const int64_t crowned_at = latest_tms();
  ASSERT_TRUE(next_match_everywhere());
  ASSERT_TRUE(grids_agree());
  const std::string next_map = grid_of(*games[0]);
  const int64_t next_match_at = latest_tms();
  EXPECT_FALSE(rig.wait([] { return false; }, 1000));  // the next match runs on a little
  const std::string recording = recorded();
  ASSERT_FALSE(recording.empty());

  Watcher watcher(rig, *games[0]);
  replay::MatchReplayView& view = watcher.view;
  ASSERT_EQ(view.open(recording), std::nullopt);
  view.set_speed(16);
  const Match& watched = view.match();

  // Each way 0-120 ms of delay, and a step.
  constexpr int64_t clock_slack = 2 * 120 + rules::match_step_ms;
  watcher.watch_until(closing_in_at - clock_slack - rules::match_step_ms);
  EXPECT_TRUE(watcher.holds_grid_near(closing_in, closing_in_at, clock_slack))
      << rules::write_map_text(watched.fields.block_array) << "\n" << closing_in;
  EXPECT_FALSE(watched.fields.combat.falling_block_array.empty()) << "a block still falls";
  EXPECT_NE(watcher.stage.root().find_path("bg.sudden_death_fall"), nullptr);
  DisplayObject* first = watcher.arena_object("player_1");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->visible) << "player 1 fell first";
  EXPECT_TRUE(watcher.screenshot("replay_sudden_death"));

  watcher.watch_until(crowned_at);
  DisplayObject* winner = watcher.stage.root().find_path("bg.player_3.animation_match_winner");
  ASSERT_NE(winner, nullptr);
  EXPECT_TRUE(winner->is_playing());
  EXPECT_TRUE(watcher.screenshot("replay_crowned"));

  watcher.watch_until(next_match_at);
  EXPECT_EQ(watched.fields.state.game_state, rules::GameState::running);
  EXPECT_EQ(rules::write_map_text(watched.fields.block_array), next_map);
  EXPECT_EQ(watched.fields.alive_player_amount, 4);
  EXPECT_TRUE(watcher.screenshot("replay_next_match"));
  watcher.watch_until(view.end_ms());
  EXPECT_TRUE(view.finished());
}

// The players leave one after another and the first plays on alone, its
// game waiting for others with the match time held. The watcher's last
// picture is the match as it stood with its last two players: no wait for
// players, the match time running from the match's own start.
TEST_F(ReplayViewSimulation, AReplayEndsWithTheMatchAsItsLastTwoPlayersLeftItAndNoWaitForPlayers) {
  start_recording();
  start_match(120);
  const int64_t match_start = games[0]->match.fields.state.match_start_timer;
  EXPECT_FALSE(rig.wait([] { return false; }, 2000));
  const auto leave = [&](GameRoot& leaver) {
    ASSERT_TRUE(rig.tap(leaver, "gui_match_exit_button"));
    ASSERT_TRUE(rig.wait([&] { return leaver.current_screen() == Screen::room_list; }));
  };
  leave(*games[3]);
  leave(*games[2]);
  ASSERT_TRUE(rig.wait([&] { return games[0]->match.fields.online_player_amount == 2; }, 5000));
  EXPECT_FALSE(rig.wait([] { return false; }, 1000));
  leave(*games[1]);
  GameRoot& alone = *games[0];
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(alone, "gui_not_enough_player"); }, 5000))
      << "the player left alone waits for others";
  EXPECT_FALSE(rig.wait([] { return false; }, 4000));  // and its lines go on into the recording
  const std::string recording = recorded();
  ASSERT_FALSE(recording.empty());

  Watcher watcher(rig, alone);
  replay::MatchReplayView& view = watcher.view;
  ASSERT_EQ(view.open(recording), std::nullopt);
  view.set_speed(16);
  watcher.watch_until(view.end_ms());
  ASSERT_TRUE(view.finished());
  const Match& watched = view.match();
  EXPECT_EQ(watched.fields.online_player_amount, 2);
  EXPECT_EQ(watched.fields.state.game_state, rules::GameState::running);
  EXPECT_EQ(watched.fields.state.match_start_timer, match_start) << "the match time is not held";
  DisplayObject* waiting = watcher.stage.root().find("gui_not_enough_player", true);
  EXPECT_TRUE(waiting == nullptr || !waiting->shown()) << "no wait for players";
  for (int plid = 1; plid <= 4; ++plid) {
    DisplayObject* figure = watcher.arena_object("player_" + std::to_string(plid));
    EXPECT_EQ(figure != nullptr && figure->visible, plid <= 2) << "player " << plid;
  }
  EXPECT_TRUE(watcher.screenshot("replay_end_as_the_last_two_left"));
}

// Slot 2 changes hands between two matches and the newcomer dies in the
// second: the game's match takes the newcomer's own stamp for that death,
// not the leaver's from the match before (which the match end would drop
// as stale, falling back to the moment it first saw the death).
TEST_F(ReplayViewSimulation, ANewcomerInALeaversSlotDiesAtItsOwnStampOnTheWatchingGame) {
  const std::string recording =
      "# boomgrid room recording 1\n"
      "90000 J 1\n90000 J 2\n90000 J 3\n"
      "100000 &match_start_timer=100000&thispl=1&\n"
      "103300 &pl2dead=1&pl2alivetms=133210&thispl=2&\n"
      "104000 P 2\n105000 J 2\n"
      "200000 &match_start_timer=200000&thispl=1&\n"
      // Its game never had a death to undo: no change back to life first.
      "203300 &pl2dead=1&pl2alivetms=233210&thispl=2&\n"
      "207000 &pl1xtg=20&thispl=1&\n";
  GameRoot& game = rig.add_game();
  Watcher watcher(rig, game);
  replay::MatchReplayView& view = watcher.view;
  ASSERT_EQ(view.open(recording), std::nullopt);
  watcher.watch_until(103500);
  EXPECT_EQ(view.match().fields.death_stamps.stamp_of(2), 103210);
  watcher.watch_until(204000);
  EXPECT_EQ(view.match().fields.death_stamps.stamp_of(2), 203210);
}

// Where the watcher's picture stops: the departure that leaves one player
// for good, not one that a later arrival makes good, nor any in a room that
// never held two.
TEST(ReplayRoomRunsDown, AtTheDepartureThatLeavesOnePlayerForGood) {
  using Kind = rules::RecordedLine::Kind;
  const auto in = [](int slot) { return rules::RecordedLine{0, Kind::arrival, slot, {}}; };
  const auto out = [](int slot) { return rules::RecordedLine{0, Kind::departure, slot, {}}; };
  const rules::RecordedLine said{0, Kind::room_line, 0, "&thispl=1&"};
  const struct {
    std::vector<rules::RecordedLine> lines;
    std::optional<size_t> stops_at;
  } cases[] = {
      {{in(1), in(2), said, out(2), said}, 3},
      {{in(1), in(2), in(3), said, out(3), said, out(2), said, out(1)}, 6},
      {{in(1), in(2), out(2), in(3), said, out(3), said}, 5},
      {{in(1), in(2), out(2), in(3), said}, std::nullopt},
      {{in(1), said, out(1)}, std::nullopt},
      {{in(1), in(2), said}, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(replay::room_runs_down_at(cases[i].lines), cases[i].stops_at) << "case " << i;
}

}  // namespace
}  // namespace boomgrid::lobby_testing
