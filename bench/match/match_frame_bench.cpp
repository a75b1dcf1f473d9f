// CPU of one match frame of the client for 4 players on a full map: the
// match loop alone (with the display list's own tick), and the loop plus
// drawing on the software renderer, each beside a bare frame of the same
// stage that runs no match step (bare_match_frame.cpp). Also the bytes per
// second the own player sends while walking, with what the kit adds to a
// line (sender id, envelope, line feed).
//
//   build/bin/match_frame_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bare_match_frame.h"
#include "client/match/match.h"
#include "client/match/null_match_host.h"
#include "client/match/wire_values.h"
#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/render/headless_display.h"
#include "common/hash_envelope.h"

namespace {

using namespace boomgrid;

// What the kit adds to every room-wide message: "&thispl=1&", the envelope's
// "|" and digest, the line feed.
constexpr size_t kit_line_overhead = 10 + envelope_suffix_length + 1;

class BenchHost final : public NullMatchHost {
 public:
  explicit BenchHost(HeadlessDisplay& display) : symbols_(&display.images(), &display.fonts()) {
    if (auto error = symbols_.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts")) throw std::runtime_error(*error);
    stage_ = std::make_unique<Stage>(display.images(), nullptr, &display.fonts());
    scene_ = std::make_shared<DisplayObject>("scene");
    stage_->root().add_child(scene_);
  }
  Stage& stage() { return *stage_; }
  int64_t now = 1'000'000;
  size_t bytes_sent = 0;

  SharedTable& table() override { return table_; }
  [[nodiscard]] int64_t now_ms() const override { return now; }
  double random_fraction() override { return std::uniform_real_distribution<double>(0, 1)(random_); }
  [[nodiscard]] MatchRoom room() const override { return {"Bench", 4, 2}; }
  [[nodiscard]] MatchIdentity identity() const override { return {1, "Bench One", 3, 12, "de", 0}; }
  [[nodiscard]] int room_creator() const override { return 1; }
  [[nodiscard]] MatchTuning tuning() const override {
    MatchTuning tuning;
    tuning.light_block_random = 1;  // a light block on every free cell
    tuning.bonus_pack_drop_array_processed = {0, 0, 1, 2, 3, 4, 5, 6};
    return tuning;
  }
  void send_room_variables(std::string_view pairs) override { bytes_sent += pairs.size() + kit_line_overhead; }
  [[nodiscard]] double current_ping() const override { return 60; }
  [[nodiscard]] std::string lang(std::string_view key) const override { return std::string(key); }
  DisplayObject* scene() override { return scene_.get(); }
  [[nodiscard]] DisplayPtr create_symbol(std::string_view symbol, std::string instance_name) const override {
    return symbols_.create(symbol, std::move(instance_name));
  }
  [[nodiscard]] std::string web_root() const override { return "http://127.0.0.1/"; }
  [[nodiscard]] bool on_room_wait() const override { return false; }
  [[nodiscard]] bool on_match() const override { return true; }

 private:
  SymbolLibrary symbols_;
  std::unique_ptr<Stage> stage_;
  DisplayPtr scene_;
  SharedTable table_;
  mutable std::mt19937_64 random_{2024};
};

// Four players in a running match on a full map, the creator's own.
struct MatchScene {
  HeadlessDisplay display;
  BenchHost host{display};
  Match match{host};
  int64_t frame = 0;

  MatchScene() {
    match.reset_match_state();
    set_table(host.table(), "tms", 5'000'000.0);
    for (int id = 1; id <= 4; ++id) match.add_player(id, "Player " + std::to_string(id));
    match.fields.new_match_flag = true;
    match.match_entry(true);
    match.fields.room_creator_id = 1;
    for (int id = 1; id <= 4; ++id) {
      set_table(host.table(), pl(id, "beginning_tms"), 5'000'000.0);
      set_table(host.table(), pl(id, "kind"), static_cast<double>(id * 2));
      set_table(host.table(), pl(id, "level_cip"), 40.0);
    }
    match.generate_map();
    if (DisplayObject* popup = match.match_panel()->find("gui_please_wait_for_next_match")) popup->visible = false;
    // The panel's own frame step would run the loop a second time.
    match.match_panel()->clear_enter_frame();
    for (int i = 0; i < 40; ++i) step();  // kinds applied, everyone standing
  }

  // The next 50 ms: the own player walks by held keys, right then left, a new
  // tile every eight frames; the
  // others' owners send a new target every eight frames, as the wire would.
  void feed() {
    ++frame;
    host.now += 50;
    const bool right_phase = (frame / 8) % 2 == 0;
    match.reportKeyUp(right_phase ? 'A' : 'D');
    match.reportKeyDown(right_phase ? 'D' : 'A');
    if (frame % 8 != 0) return;
    const bool out = (frame / 8) % 2 == 1;
    const rules::Tile tiles[][2] = {{}, {}, {{16, 8}, {15, 8}}, {{0, 8}, {1, 8}}, {{16, 0}, {15, 0}}};
    for (int id = 2; id <= 4; ++id) {
      const rules::Tile from = tiles[id][out ? 0 : 1];
      const rules::Tile to = tiles[id][out ? 1 : 0];
      set_table(host.table(), pl(id, "xtgb"), rules::convert_to_real_coor(from.x));
      set_table(host.table(), pl(id, "ytgb"), rules::convert_to_real_coor(from.y));
      set_table(host.table(), pl(id, "xtg"), rules::convert_to_real_coor(to.x));
      set_table(host.table(), pl(id, "ytg"), rules::convert_to_real_coor(to.y));
    }
  }
  void step() {
    feed();
    match.EnterFrame();
    host.stage().tick();
  }
};

void BM_BareFrame(benchmark::State& state) {
  MatchScene scene;
  for (auto _ : state) bare_match_frame(scene.host.stage(), scene.host.table(), ++scene.frame);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

void BM_MatchFrame(benchmark::State& state) {
  MatchScene scene;
  const size_t bytes_before = scene.host.bytes_sent;
  const int64_t frame_before = scene.frame;
  for (auto _ : state) scene.step();
  const double seconds = static_cast<double>(scene.frame - frame_before) * 0.05;
  state.counters["bytes_up_per_s"] = static_cast<double>(scene.host.bytes_sent - bytes_before) / seconds;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

void BM_BareFrameDrawn(benchmark::State& state) {
  MatchScene scene;
  for (auto _ : state) {
    bare_match_frame(scene.host.stage(), scene.host.table(), ++scene.frame);
    scene.display.render(scene.host.stage());
  }
}
BENCHMARK(BM_BareFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_MatchFrameDrawn(benchmark::State& state) {
  MatchScene scene;
  for (auto _ : state) {
    scene.step();
    scene.display.render(scene.host.stage());
  }
}
BENCHMARK(BM_MatchFrameDrawn)->Unit(benchmark::kMicrosecond);

// Eight bombs on the arena at any moment: the three others' owners drop one
// in turn every 300 ms on a free tile away from the own player's row, by way
// of their bomb variables, as their messages would bring them; each explodes
// 2400 ms later, so flames and fire balls are always on screen and light
// blocks (with their packs) go as they would in play.
struct BombingScene : MatchScene {
  std::mt19937 tiles{7};
  int next_owner = 2;

  void drop_others_bombs() {
    if (frame % 6 != 0 || match.fields.combat.bomb_field.bombs.size() >= 8) return;
    SharedTable& table = host.table();
    const int id = next_owner;
    next_owner = next_owner == 4 ? 2 : next_owner + 1;
    if (!table_text(table, pl(id, "bombx")).empty()) return;
    rules::Tile tile;
    do {
      tile = {static_cast<int>(tiles() % rules::map_size_x), 2 + static_cast<int>(tiles() % (rules::map_size_y - 2))};
    } while (rules::cell(match.fields.block_array, tile) == rules::heavy_block);
    const double tms = table_number(table, "tms");
    set_table(table, pl(id, "bombx"), static_cast<double>(tile.x));
    set_table(table, pl(id, "bomby"), static_cast<double>(tile.y));
    set_table(table, pl(id, "bombexpsize"), 2.0);
    set_table(table, pl(id, "bombtype"), 1.0);
    set_table(table, pl(id, "bombexptms"), tms + 2400);
  }
  void bombing_step() {
    drop_others_bombs();
    step();
  }
};

void BM_MatchFrameBombs(benchmark::State& state) {
  BombingScene scene;
  for (int i = 0; i < 80; ++i) scene.bombing_step();  // eight bombs lying, flames on screen
  const size_t bytes_before = scene.host.bytes_sent;
  const int64_t frame_before = scene.frame;
  size_t bombs = 0, flames = 0;
  for (auto _ : state) {
    scene.bombing_step();
    bombs += scene.match.fields.combat.bomb_field.bombs.size();
    for (const DisplayPtr& child : scene.match.arena()->children()) flames += child->name == "flame" ? 1 : 0;
  }
  const double frames = static_cast<double>(scene.frame - frame_before);
  state.counters["bombs_lying"] = static_cast<double>(bombs) / frames;
  state.counters["flames_shown"] = static_cast<double>(flames) / frames;
  state.counters["bytes_up_per_s"] = static_cast<double>(scene.host.bytes_sent - bytes_before) / (frames * 0.05);
}
BENCHMARK(BM_MatchFrameBombs)->Unit(benchmark::kMicrosecond);

void BM_MatchFrameBombsDrawn(benchmark::State& state) {
  BombingScene scene;
  for (int i = 0; i < 80; ++i) scene.bombing_step();
  for (auto _ : state) {
    scene.bombing_step();
    scene.display.render(scene.host.stage());
  }
}
BENCHMARK(BM_MatchFrameBombsDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
