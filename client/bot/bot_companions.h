#pragma once
// Computer players beside a person's game, in the same process and on the
// same loop: each has a GameRoot of its own (its own stage, silent audio,
// data folder and random seed) with a BotPlayer on it, and joins the room
// the person is in once the person has reached its room wait screen. The
// person, as the room's creator, starts the match.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/bot/bot_player.h"
#include "client/platform/platform.h"
#include "client/shell/game_settings.h"

namespace boomgrid {
class GameRoot;
class ImageCatalog;
class TextMetrics;
class SymbolLibrary;
class Stage;
class SilentAudio;
}  // namespace boomgrid

namespace boomgrid::bot {

struct CompanionSetup {
  // The services the person's game has, shared: loop, clock, HTTP, links, ads, analytics.
  Platform shared;
  ImageCatalog& images;
  TextMetrics& metrics;
  const SymbolLibrary& symbols;
  GameSettings settings;              // the person's; each companion gets its own seed
  std::filesystem::path data_root;    // companion i keeps its settings in data_root/bot<i>
  int skill = 2;
};

class BotCompanions {
 public:
  BotCompanions(const CompanionSetup& setup, int count, const GameRoot& person);
  ~BotCompanions();
  BotCompanions(const BotCompanions&) = delete;
  BotCompanions& operator=(const BotCompanions&) = delete;

  void start();
  // One frame of every companion's game and its player.
  void on_frame();
  [[nodiscard]] size_t size() const { return companions_.size(); }
  [[nodiscard]] GameRoot& game(size_t i);

 private:
  struct Companion;
  std::vector<std::unique_ptr<Companion>> companions_;
};

}  // namespace boomgrid::bot
