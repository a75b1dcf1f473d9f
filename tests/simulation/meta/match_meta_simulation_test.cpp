// The meta screens meeting a real match: a new player logs in against the
// real web service, buys a shield with coins and takes a guest on in a room
// of the room core over loopback TCP. The match starts with the shield (the
// icon row and the shield figure show it), the player's own bomb is absorbed
// by it, the guest is blown up, and the badges the match end earns pop up
// over the arena; the next match brings the shield back, one match less left.
// Back on the character details the badges are listed with their images.
// A second test buys every other kind and finds each acting at the start.
// A player whose guest leaves before the next match waits for others: no
// match begins alone, none is counted and the shield keeps its matches.
#include <algorithm>
#include <cmath>

#include "client/match/rules/bonus.h"
#include "client/match/wire_values.h"
#include "server/web/storage/account_queries.h"
#include "server/web/storage/badge_queries.h"
#include "server/web/storage/database.h"
#include "tests/simulation/meta/account_steps.h"

namespace boomgrid::lobby_testing {
namespace {

constexpr int key_space = 32;

double entry(const GameRoot& game, std::string_view name) { return table_number(game.kit.shared_table, name); }

class MatchMeta : public ::testing::Test {
 protected:
  MatchMeta() { rig.load_remote_images = true; }

  // The logged-in player buys the first offer of the kind (a service name)
  // with coins that pay exactly its price.
  void buy_first_offer(GameRoot& game, const std::string& name, const std::string& kind) {
    ASSERT_TRUE(rig.tap(game, "gui_my_powerups_button"));
    ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "gui_my_powerups"); }));
    game.meta.open_powerup_store(kind);
    ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(game, "gui_powerup_store_item1"); })) << kind;
    const int price = std::stoi(LobbyRig::text_of(game, "gui_powerup_store_item1.powerup_price"));
    set_coins(rig.web_database(), name, price);
    game.account.change_my_local_coin(price);
    ASSERT_TRUE(rig.tap(game, "gui_powerup_store_item1.gui_powerup_store_item_buy"));
    ASSERT_TRUE(rig.wait([&] { return popup_says(game, game.return_lang_txt("bought_powerup")); })) << kind;
    close_popup(game);
    EXPECT_EQ(game.account.progression.my_coin, 0);
    ASSERT_TRUE(rig.wait([&] {
      for (const OwnedPowerup& owned : game.meta.store.my_powerups_array)
        if (owned.service_name == kind && owned.duration > 0) return true;
      return false;
    })) << kind;
    ASSERT_TRUE(rig.tap(game, "gui_my_powerups_exit_button"));
  }

  // The logged-in player takes the quick game from the character details; a
  // guest follows it into the same room, and the player starts the match.
  void start_match_with_a_guest(GameRoot& player) {
    ASSERT_TRUE(rig.tap(player, "char_choose_button_done"));
    ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "button_quick_game"); }));
    ASSERT_TRUE(rig.tap(player, "button_quick_game"));
    ASSERT_TRUE(rig.wait([&] { return player.current_screen() == Screen::room_wait; }, 30000));
    ASSERT_NO_FATAL_FAILURE(seat_guest_and_start(player));
  }

  // The player waits in its room: a guest quick-joins it and the player starts.
  void seat_guest_and_start(GameRoot& player) {
    guest = &rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(*guest, "Blue Jay", -902, true));
    ASSERT_TRUE(rig.wait([&] { return guest->current_screen() == Screen::room_wait; }, 30000));
    ASSERT_NO_FATAL_FAILURE(start_when_seated(player, *guest));
  }

  // A guest waits in the room it made; the player, on the character
  // details, takes the quick game into it, and the guest starts.
  void join_a_guest_who_starts(GameRoot& player) {
    guest = &rig.add_game();
    ASSERT_TRUE(rig.enter_lobby(*guest, "Blue Jay", -902, true));
    ASSERT_TRUE(rig.wait([&] { return guest->current_screen() == Screen::room_wait; }, 30000));
    ASSERT_TRUE(rig.tap(player, "char_choose_button_done"));
    ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "button_quick_game"); }));
    ASSERT_TRUE(rig.tap(player, "button_quick_game"));
    ASSERT_TRUE(rig.wait([&] { return player.current_screen() == Screen::room_wait; }, 30000));
    ASSERT_NO_FATAL_FAILURE(start_when_seated(*guest, player));
  }

  // Both in one room, seated 1 and 2, know the clock; the first starts.
  void start_when_seated(GameRoot& creator, GameRoot& joiner) {
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : {&creator, &joiner})
        if (*game->fields().print("player_slot_array") != "1,2,0,0" || game->kit.lobbex_tms() == 0) return false;
      return true;
    })) << *creator.fields().print("player_slot_array") << " / " << *joiner.fields().print("player_slot_array")
        << " tms " << creator.kit.lobbex_tms() << " / " << joiner.kit.lobbex_tms();
    ASSERT_EQ(creator.kit.plid, 1);
    ASSERT_TRUE(rig.tap(creator, "rw_start_button"));
    ASSERT_TRUE(rig.wait([&] {
      for (GameRoot* game : {&creator, &joiner})
        if (game->current_screen() != Screen::match || game->match.fields.alive_player_amount != 2 ||
            game->match.fields.state.game_state != rules::GameState::running)
          return false;
      return true;
    }, 10000));
  }

  // The player's matches played, as the web service has stored them once
  // every request the game sent has been answered.
  std::int64_t stored_matches_played(GameRoot& player, const std::string& name) {
    EXPECT_TRUE(rig.wait([&] { return player.fields().print("web_requests_in_flight") == "0"; }));
    web::DatabaseConfig config;
    config.url = web::default_sqlite_url(rig.web_database().parent_path().string());
    web::Database db(config);
    return db.read([&](web::SqlConnection& c) -> std::int64_t {
      const auto account = web::find_account_by_name(c, name);
      return account ? web::counter_total(c, account->id, "matches_played") : -1;
    });
  }

  // Lays a bomb where the player stands and stays on it until it has gone off.
  void bomb_own_tile(GameRoot& game) {
    const size_t before = game.match.fields.combat.bomb_field.bombs.size();
    game.stage().key_down(KeyEvent{key_space, ""});
    ASSERT_TRUE(rig.wait([&] { return game.match.fields.combat.bomb_field.bombs.size() > before; }, 1000));
    game.stage().key_up(KeyEvent{key_space, ""});
    ASSERT_TRUE(rig.wait([&] { return game.match.fields.combat.bomb_field.bombs.empty(); }, 8000));
  }

  // Hidden objects too, below a shown parent.
  static DisplayObject* inside(GameRoot& game, std::string_view parent, const std::string& name) {
    DisplayObject* holder = game.stage().root().find_path(parent, true);
    return holder != nullptr ? holder->find(name) : nullptr;
  }
  // The picture icon n of the row shows, 0 while hidden or missing.
  static int icon(GameRoot& game, int n) {
    DisplayObject* found = inside(game, "gui_powerup_icons_holder", "gui_powerup" + std::to_string(n));
    return found != nullptr && found->shown() ? found->current_frame() : 0;
  }
  static DisplayObject* shield_figure(GameRoot& viewer, int plid) {
    return inside(viewer, "bg.player_" + std::to_string(plid), "gfx_shield_holder");
  }
  static bool shield_shown(GameRoot& viewer, int plid) {
    DisplayObject* shield = shield_figure(viewer, plid);
    return shield != nullptr && shield->visible;
  }

  LobbyRig rig{std::vector<RoomServerSetup>{RoomServerSetup{}}};
  GameRoot* guest = nullptr;
};

TEST_F(MatchMeta, ABoughtShieldAbsorbsAHitAndTheMatchEndsBadgesPopUpOverTheArena) {
  GameRoot& player = rig.add_game();
  const std::string name = "shieldbearer";
  ASSERT_NO_FATAL_FAILURE(register_and_log_in(rig, player, name));
  ASSERT_NO_FATAL_FAILURE(buy_first_offer(player, name, "shield"));

  ASSERT_NO_FATAL_FAILURE(start_match_with_a_guest(player));
  // The match start asks for the power-ups, counting this match; the answer
  // switches the shield on, shows its icon, and every game shows the figure.
  ASSERT_TRUE(rig.wait([&] { return entry(player, "pl1shld") == 1 && entry(*guest, "pl1shld") == 1; }, 5000));
  EXPECT_EQ(icon(player, 1), rules::powerup_id("powerup_shield"));
  for (int n = 2; n <= rules::max_powerup_icon_count; ++n) EXPECT_EQ(icon(player, n), 0) << n;
  EXPECT_TRUE(rig.wait([&] { return shield_shown(player, 1) && shield_shown(*guest, 1); }, 3000));
  EXPECT_FALSE(shield_shown(player, 2));
  EXPECT_EQ(player.meta.store.my_powerups_array.at(0).duration, 3);
  rig.wait([] { return false; }, 500);
  EXPECT_TRUE(rig.screenshot(player, "match_shield_at_start"));

  // Its own bomb hits the player: the shield goes, the player stays.
  ASSERT_NO_FATAL_FAILURE(bomb_own_tile(player));
  ASSERT_TRUE(rig.wait([&] { return entry(*guest, "pl1shld") == 0; }, 3000));
  EXPECT_EQ(entry(player, "pl1shld"), 0);
  EXPECT_EQ(entry(player, "pl1dead"), 0);
  EXPECT_EQ(entry(*guest, "pl1dead"), 0);
  EXPECT_EQ(player.match.fields.alive_player_amount, 2);
  EXPECT_TRUE(rig.wait([&] { return !shield_shown(player, 1) && !shield_shown(*guest, 1); }, 1000));
  // Its icon stays in the row, faded: bought, used up for this match.
  EXPECT_EQ(icon(player, 1), rules::powerup_id("powerup_shield"));
  EXPECT_LT(inside(player, "gui_powerup_icons_holder", "gui_powerup1")->alpha, 1);
  EXPECT_TRUE(rig.screenshot(player, "match_shield_used"));

  // The guest has no shield: its own bomb ends the match, and the player's
  // first match comes back as a badge whose popup shows over the arena. (The
  // win is counted after the match end's release, so it goes with the next.)
  ASSERT_NO_FATAL_FAILURE(bomb_own_tile(*guest));
  ASSERT_TRUE(rig.wait([&] { return entry(player, "pl2dead") == 1 && entry(*guest, "pl2dead") == 1; }, 3000));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "gui_badge_popup"); }, 5000));
  EXPECT_EQ(LobbyRig::text_of(player, "gui_badge_popup.txt_badge_name"), player.return_lang_txt("badge_name_1"));
  EXPECT_EQ(LobbyRig::text_of(player, "gui_badge_popup.txt_badge_new"), player.return_lang_txt("badge_earned"));
  auto* image = dynamic_cast<ImageHolder*>(player.stage().root().find_path("gui_badge_popup.gui_badge_holder", true));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(rig.wait([&] { return image->loaded(); }));
  EXPECT_TRUE(image->url().ends_with("badge_image.php?img=badge_1")) << image->url();
  EXPECT_TRUE(rig.screenshot(player, "match_badge_popup"));
  // Five seconds on, with nothing more waiting, it closes.
  const int64_t opened = rig.clock.now_ms();
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(player, "gui_badge_popup"); }, 8000));
  EXPECT_GE(rig.clock.now_ms() - opened, 4900);
  EXPECT_FALSE(LobbyRig::shown(*guest, "gui_badge_popup"));

  // The next match: the shield is back, and the service counted one match.
  ASSERT_TRUE(rig.wait([&] {
    return player.match.fields.state.game_state == rules::GameState::running &&
           player.match.fields.alive_player_amount == 2 && entry(player, "pl1shld") == 1;
  }, 20000));
  EXPECT_TRUE(rig.wait([&] { return shield_shown(*guest, 1); }, 3000));
  EXPECT_EQ(player.meta.store.my_powerups_array.at(0).duration, 2);
  EXPECT_EQ(icon(player, 1), rules::powerup_id("powerup_shield"));
  EXPECT_TRUE(rig.wait([&] { return inside(player, "gui_powerup_icons_holder", "gui_powerup1")->alpha == 1; }, 1000));

  // Out of the room and the lobby: the character details list both badges.
  ASSERT_TRUE(rig.tap(player, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return player.current_screen() == Screen::room_list; }));
  ASSERT_TRUE(rig.tap(player, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "gui_my_badges_button") &&
                                    !LobbyRig::shown(player, "gui_login_loading") &&
                                    player.meta.badges.badge_objects.size() == 1; }));
  ASSERT_TRUE(rig.tap(player, "gui_my_badges_button"));
  EXPECT_EQ(LobbyRig::text_of(player, "gui_badge_view1.txt_badge_name"), player.return_lang_txt("badge_name_1"));
  auto* listed = dynamic_cast<ImageHolder*>(player.stage().root().find_path("gui_badge_view1.gui_badge_holder", true));
  ASSERT_NE(listed, nullptr);
  EXPECT_TRUE(rig.wait([&] { return listed->loaded(); }));
  EXPECT_TRUE(rig.screenshot(player, "badge_list_after_match"));
}

// The other player leaves during the countdown to the next match, whether
// the player left behind made the room or joined it: no match begins with
// the player alone. It waits for others with the match time held, and the
// match that never was is not counted as played and takes no match from
// the shield; the next one begins once another player comes in.
class LeftAloneBeforeTheNextMatch : public MatchMeta, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftAloneBeforeTheNextMatch, NoMatchBeginsAndNoneIsCounted) {
  const bool player_made_the_room = GetParam();
  GameRoot& player = rig.add_game();
  const std::string name = player_made_the_room ? "roommaker" : "roomjoiner";
  ASSERT_NO_FATAL_FAILURE(register_and_log_in(rig, player, name));
  ASSERT_NO_FATAL_FAILURE(buy_first_offer(player, name, "shield"));
  if (player_made_the_room) {
    ASSERT_NO_FATAL_FAILURE(start_match_with_a_guest(player));
  } else {
    ASSERT_NO_FATAL_FAILURE(join_a_guest_who_starts(player));
  }
  const std::string shield = pl(player.kit.plid, "shld");
  ASSERT_TRUE(rig.wait([&] { return entry(player, shield) == 1; }, 5000));
  EXPECT_EQ(player.meta.store.my_powerups_array.at(0).duration, 3);

  // The guest's own bomb ends the match; the countdown to the next begins.
  ASSERT_NO_FATAL_FAILURE(bomb_own_tile(*guest));
  ASSERT_TRUE(rig.wait([&] {
    return player.match.fields.matches_ended == 1 &&
           player.match.fields.state.game_state == rules::GameState::next_match_pending;
  }, 5000));
  EXPECT_TRUE(LobbyRig::shown(player, "loading_popup"));
  EXPECT_EQ(stored_matches_played(player, name), 1);

  ASSERT_TRUE(rig.tap(*guest, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return player.match.fields.online_player_amount == 1; }));
  EXPECT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "gui_not_enough_player"); }, 1000));
  EXPECT_FALSE(LobbyRig::shown(player, "loading_popup"));
  // Long past the start time it had: the player still waits, its clock held.
  const std::string timer = LobbyRig::text_of(player, "txt_match_timer");
  bool began = false;
  rig.after_frame = [&] { began = began || player.match.fields.state.game_state == rules::GameState::running; };
  rig.wait([] { return false; }, 10000);
  rig.after_frame = nullptr;
  EXPECT_FALSE(began);
  EXPECT_EQ(player.match.fields.matches_ended, 1);
  EXPECT_EQ(player.match.fields.state.game_state, rules::GameState::match_over);
  EXPECT_TRUE(LobbyRig::shown(player, "gui_not_enough_player"));
  EXPECT_EQ(LobbyRig::text_of(player, "txt_match_timer"), timer);
  EXPECT_EQ(stored_matches_played(player, name), 1);
  EXPECT_EQ(player.meta.store.my_powerups_array.at(0).duration, 3);
  EXPECT_TRUE(rig.screenshot(player, std::string("match_left_alone_before_the_next_") +
                                         (player_made_the_room ? "maker" : "joiner")));

  // A newcomer: the next match begins with both; its start asks for the
  // power-ups, and the shield has one match less.
  GameRoot& newcomer = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(newcomer, "Late Owl", -903, true));
  ASSERT_TRUE(rig.wait([&] {
    return player.match.fields.state.game_state == rules::GameState::running &&
           player.match.fields.alive_player_amount == 2;
  }, 30000));
  EXPECT_FALSE(LobbyRig::shown(player, "gui_not_enough_player"));
  EXPECT_TRUE(rig.wait([&] { return player.meta.store.my_powerups_array.at(0).duration == 2; }, 5000));
  EXPECT_EQ(entry(player, shield), 1);
  EXPECT_EQ(stored_matches_played(player, name), 1);
}

INSTANTIATE_TEST_SUITE_P(WhoMadeTheRoom, LeftAloneBeforeTheNextMatch, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ThePlayerMadeIt" : "TheGuestMadeIt";
                         });

// The clouds of the match lie between its background and the arena's wall
// and floor, so they pass over the field around the arena only: spread
// over the sky at the first frame, moved by the wind each frame, and placed
// anew upwind once they have left the sky.
TEST_F(MatchMeta, CloudsDriftOverTheFieldAroundTheArena) {
  GameRoot& player = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(player, "Red Fox", -901, true));
  ASSERT_TRUE(rig.wait([&] { return player.current_screen() == Screen::room_wait; }, 30000));
  ASSERT_NO_FATAL_FAILURE(seat_guest_and_start(player));

  DisplayObject* panel = player.stage().root().find_path("gui_match_panel", true);
  ASSERT_NE(panel, nullptr);
  DisplayObject* sky_layer = panel->child("gfx_active_bg");
  ASSERT_NE(sky_layer, nullptr);
  const auto index_of = [&](std::string_view name) {
    const auto& children = panel->children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i]->name == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(index_of("gfx_active_bg"), index_of("match_background"));
  EXPECT_LT(index_of("gfx_active_bg"), index_of("arena_floor"));
  EXPECT_LT(index_of("arena_floor"), index_of("bg"));
  DisplayObject* sky = sky_layer->find("gfx_active_bg_sky");
  ASSERT_NE(sky, nullptr);
  EXPECT_FLOAT_EQ(sky->width(), 735);
  EXPECT_FLOAT_EQ(sky->height(), 450);

  std::vector<DisplayObject*> clouds;
  std::vector<int> looks;
  for (int k = 1; k <= 4; ++k) {
    DisplayObject* cloud = sky_layer->find("cloud" + std::to_string(k));
    ASSERT_NE(cloud, nullptr) << k;
    EXPECT_TRUE(cloud->shown()) << k;
    EXPECT_EQ(cloud->total_frames(), 4) << k;
    // Spread over the sky at the first frame, moved a few frames since.
    EXPECT_GE(cloud->x, 0) << k;
    EXPECT_LE(cloud->x, 735 + 40) << k;
    EXPECT_GE(cloud->y, 50) << k;
    EXPECT_LE(cloud->y, 400) << k;
    clouds.push_back(cloud);
    looks.push_back(cloud->current_frame());
  }
  EXPECT_TRUE(rig.screenshot(player, "match_clouds"));

  // The lobby set-up's wind blows 1 pixel a frame eastwards: every cloud
  // moves by the same whole number of pixels.
  std::vector<float> before;
  for (DisplayObject* cloud : clouds) before.push_back(cloud->x);
  rig.wait([] { return false; }, 1000);
  const float moved = clouds[0]->x - before[0];
  EXPECT_GE(moved, 15);
  EXPECT_EQ(moved, std::round(moved));
  for (size_t k = 0; k < clouds.size(); ++k) EXPECT_FLOAT_EQ(clouds[k]->x - before[k], moved) << k;

  // Each cloud that passes 80 pixels beyond the sky's east edge comes back
  // from the west, 60 to 120 pixels before the sky, at a height within it.
  std::vector<bool> came_back(clouds.size(), false);
  std::vector<float> last;
  for (DisplayObject* cloud : clouds) last.push_back(cloud->x);
  ASSERT_TRUE(rig.wait([&] {
    for (size_t k = 0; k < clouds.size(); ++k) {
      if (clouds[k]->x < last[k]) {
        came_back[k] = true;
        EXPECT_GE(last[k], 735 + 80) << k;
        EXPECT_GE(clouds[k]->x, -120 + 1) << k;
        EXPECT_LE(clouds[k]->x, -60 + 1) << k;
        EXPECT_GE(clouds[k]->y, 50) << k;
        EXPECT_LE(clouds[k]->y, 400) << k;
      }
      last[k] = clouds[k]->x;
    }
    return std::find(came_back.begin(), came_back.end(), false) == came_back.end();
  }, 60000));
  rig.wait([] { return false; }, 3000);
  EXPECT_TRUE(rig.screenshot(player, "match_clouds_later"));
}

// Every other kind the store sells, bought once each: all act at the start
// of the match, each with its icon in the order the service lists them.
TEST_F(MatchMeta, EveryOtherBoughtPowerUpActsAtTheMatchStart) {
  GameRoot& player = rig.add_game();
  const std::string name = "collector";
  ASSERT_NO_FATAL_FAILURE(register_and_log_in(rig, player, name));
  for (const char* kind : {"bomb_up", "speed_up", "fire_up", "trap", "invisibility"})
    ASSERT_NO_FATAL_FAILURE(buy_first_offer(player, name, kind));
  ASSERT_EQ(player.meta.store.my_powerups_array.size(), 5u);

  ASSERT_NO_FATAL_FAILURE(start_match_with_a_guest(player));
  ASSERT_TRUE(rig.wait([&] { return entry(player, "pl1invisibility") == 1; }, 5000));
  const rules::OwnPlayerState& own = player.match.fields.combat.own;
  EXPECT_EQ(own.my_bomb_limit, rules::OwnPlayerState{}.my_bomb_limit + 1);
  EXPECT_EQ(own.my_bomb_exp_size, rules::OwnPlayerState{}.my_bomb_exp_size + 1);
  EXPECT_TRUE(own.my_traps_enabled);
  EXPECT_FALSE(own.shield);
  EXPECT_TRUE(player.match.fields.own_speed.sprinting());
  EXPECT_TRUE(rig.wait([&] { return LobbyRig::shown(player, "gui_drop_trap"); }, 1000));
  // The guest sees the sprint's trail and the invisible figure.
  EXPECT_TRUE(rig.wait([&] { return entry(*guest, "pl1invisibility") == 1; }, 3000));
  std::vector<int> pictures;
  for (int n = 1; n <= rules::max_powerup_icon_count; ++n)
    if (icon(player, n) != 0) pictures.push_back(icon(player, n));
  std::vector<int> listed;
  for (const OwnedPowerup& owned : player.meta.store.my_powerups_array)
    listed.push_back(rules::powerup_id(owned.key));
  EXPECT_EQ(pictures, listed);
  rig.wait([] { return false; }, 500);
  EXPECT_TRUE(rig.screenshot(player, "match_every_other_powerup"));
}

}  // namespace
}  // namespace boomgrid::lobby_testing
