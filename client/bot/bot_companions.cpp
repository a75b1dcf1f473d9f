/*
 * Builds and drives a set of computer players inside the process of a person's game. The
 * constructor gives each one its own stage, audio, data folder, seed and GameRoot, while the loop,
 * clock and network services come from the shared setup. After start(), each on_frame() steps
 * every game that has not ended, followed by its player.
 */
#include "client/bot/bot_companions.h"

#include <string>

#include "client/platform/display/stage.h"
#include "client/platform/silent_audio.h"
#include "client/shell/game_root.h"

namespace boomgrid::bot {

// Members are destroyed in reverse order: the player goes before the root it plays on, and the
// root before the stage and audio its platform was given.
struct BotCompanions::Companion {
  SilentAudio audio;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<GameRoot> root;
  std::unique_ptr<BotPlayer> player;
};

namespace {

// The room the person sits in, once it is on the room wait screen or in
// the match; empty before.
std::string person_room(const GameRoot& person) {
  const Screen screen = person.current_screen();
  if (screen != Screen::room_wait && screen != Screen::match) return {};
  return person.kit.lx_selected_room_name;
}

}  // namespace

BotCompanions::BotCompanions(const CompanionSetup& setup, int count, const GameRoot& person) {
  for (int i = 1; i <= count; ++i) {
    auto companion = std::make_unique<Companion>();
    companion->stage = std::make_unique<Stage>(setup.images, nullptr, &setup.metrics);
    const std::filesystem::path data = setup.data_root / ("bot" + std::to_string(i));
    std::error_code ignored;
    std::filesystem::create_directories(data, ignored);
    Trace trace;
    if (setup.shared.trace) {
      const std::string prefix = "bot" + std::to_string(i) + ": ";
      trace = [sink = setup.shared.trace, prefix](std::string_view line) { sink(prefix + std::string(line)); };
    }
    Platform platform{setup.shared.loop, setup.shared.clock, companion->audio, setup.shared.http, setup.shared.links,
                      setup.shared.ads, setup.shared.analytics, trace, companion->stage.get(), setup.shared.is_device,
                      data.string(), setup.shared.tcp_options};
    GameSettings settings = setup.settings;
    // Distinct seeds keep companions from deciding alike: a person's seed of 7 gives 218, 219 and
    // so on.
    settings.random_seed = setup.settings.random_seed * 31 + static_cast<uint64_t>(i);
    companion->root = std::make_unique<GameRoot>(std::move(platform), setup.symbols, settings);
    BotPlayerOptions options;
    options.skill = setup.skill;
    options.seed = settings.random_seed;
    // Asked anew at each call, so the answer follows the person from room to room. The reference
    // is kept, so `person` must outlive the companions.
    options.room_name = [&person] { return person_room(person); };
    options.create_missing_room = false;
    options.only_named_rooms = true;
    options.start_as_creator_after_ms.reset();
    companion->player = std::make_unique<BotPlayer>(*companion->root, options);
    companions_.push_back(std::move(companion));
  }
}

// Defined here because destroying the unique_ptrs needs the complete Companion type.
BotCompanions::~BotCompanions() = default;

void BotCompanions::start() {
  for (auto& companion : companions_) companion->root->start();
}

void BotCompanions::on_frame() {
  for (auto& companion : companions_) {
    if (companion->root->has_ended()) continue;
    companion->root->on_frame();
    companion->player->on_frame();
  }
}

GameRoot& BotCompanions::game(size_t i) { return *companions_.at(i)->root; }

}  // namespace boomgrid::bot
