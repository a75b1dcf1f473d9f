// A room from its wait screen to the match, with four games on one manual
// clock: the creator seats everyone and reorders them, starts; every game
// holds the creator's map and sees every other player walk to the same
// tile; the creator role passes on when its holder leaves; a latecomer
// watches and plays the next match; a last player alone stops the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/map_text.h"
#include "client/match/wire_values.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"
#include "common/room_protocol.h"
#include "server/room/room_recording.h"
#include "tests/simulation/lobby/lobby_rig.h"

namespace boomgrid::lobby_testing {
namespace {

struct Step {
  int key;
  rules::Tile arrives;
};

// Each player walks three tiles inside its free corner: along the border,
// back, and to the other border neighbour.
const std::vector<Step>& path_of(int plid) {
  static const std::vector<Step> paths[] = {
      {},
      {{keycode::right, {1, 0}}, {keycode::left, {0, 0}}, {'S', {0, 1}}},
      {{'A', {15, 8}}, {'D', {16, 8}}, {keycode::up, {16, 7}}},
      {{keycode::right, {1, 8}}, {keycode::left, {0, 8}}, {'W', {0, 7}}},
      {{keycode::left, {15, 0}}, {keycode::right, {16, 0}}, {keycode::down, {16, 1}}},
  };
  return paths[plid];
}

double entry(const GameRoot& game, std::string_view name) { return table_number(game.kit.shared_table, name); }

// Every room-wide line the room server relayed, as it relayed it.
class RelayedLines final : public room::RoomRecording {
 public:
  void room_line(room::RoomId, std::string_view, room::Millis, std::string_view line) override {
    lines_.emplace_back(line);
  }
  void room_ended(room::RoomId) override {}
  // Whether player `plid` sent a line holding the pair `name`=1.
  [[nodiscard]] bool sent(int plid, std::string_view name) const {
    return std::ranges::any_of(lines_, [&](const std::string& line) {
      return room_protocol::sent_by(line, plid) && room_protocol::last_value(line, name) == "1";
    });
  }

 private:
  std::vector<std::string> lines_;
};

// Whether a touch anywhere on the object's drawing (every 4 pixels) would
// reach it or something inside it.
bool touchable_somewhere(GameRoot& game, std::string_view path) {
  const DisplayObject* object = game.stage().root().find_path(path);
  if (object == nullptr) return false;
  const Rect b = object->bounds_in_stage();
  for (float x = b.x; x < b.x + b.w; x += 4)
    for (float y = b.y; y < b.y + b.h; y += 4)
      if (object->contains(game.stage().hit_test({x, y}))) return true;
  return false;
}

bool logged(const MemoryRoomServer& server, std::string_view text) {
  return std::ranges::any_of(server.log(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A slot list that moves everyone and the start, as only the room's creator
// may send them.
constexpr std::string_view forged_slots_and_start =
    "&player_slots_updated=1&transfer_player_slot_1=3&transfer_player_slot_2=1&transfer_player_slot_3=2"
    "&transfer_player_slot_4=0&start_the_game=1";
constexpr std::string_view forged_refusal =
    "Kit: refused player_slots_updated, transfer_player_slot_1, transfer_player_slot_2, transfer_player_slot_3, "
    "transfer_player_slot_4, start_the_game from player ";

class RoomToMatch : public ::testing::Test {
 protected:
  RoomToMatch() : rig({{20, false}}) {}

  GameRoot& join(std::string name, double user_id) {
    GameRoot& game = rig.add_game();
    EXPECT_TRUE(rig.enter_lobby(game, std::move(name), user_id, true));
    EXPECT_TRUE(rig.wait([&] { return game.current_screen() == Screen::room_wait; }, 30000));
    return game;
  }

  std::string slots(GameRoot& game) { return *game.fields().print("player_slot_array"); }

  // Holds the key until the game has taken the tile as its target, then
  // waits until it stands there.
  void walk(GameRoot& game, const Step& step) {
    const int plid = game.kit.plid;
    const rules::Point centre = rules::centre_of(step.arrives);
    game.stage().key_down(KeyEvent{step.key, ""});
    ASSERT_TRUE(rig.wait([&] { return entry(game, pl(plid, "xtg")) == centre.x && entry(game, pl(plid, "ytg")) == centre.y; }, 2000))
        << "player " << plid;
    game.stage().key_up(KeyEvent{step.key, ""});
    ASSERT_TRUE(rig.wait([&] { return entry(game, pl(plid, "x")) == centre.x && entry(game, pl(plid, "y")) == centre.y; }, 2000))
        << "player " << plid;
  }

  // The figure of player `plid` on `viewer` stands on the tile's centre.
  static bool figure_on(GameRoot& viewer, int plid, rules::Tile tile) {
    const rules::Point centre = rules::centre_of(tile);
    DisplayObject* figure = viewer.stage().root().find_path("bg.player_" + std::to_string(plid));
    return figure != nullptr && figure->x == centre.x && figure->y == centre.y &&
           entry(viewer, pl(plid, "xtg")) == centre.x && entry(viewer, pl(plid, "ytg")) == centre.y;
  }

  // Four games in one room, started by the creator, every one on the match
  // screen with the creator's map.
  std::vector<GameRoot*> start_four(const std::array<std::string, 4>& names = {"Red Fox", "Blue Jay", "Green Elk",
                                                                               "Gold Bee"}) {
    std::vector<GameRoot*> games;
    for (size_t i = 0; i < names.size(); ++i) games.push_back(&join(names[i], -801 - static_cast<double>(i)));
    EXPECT_TRUE(rig.wait([&] { return games[0]->match.wait.rw_player_count == 4; }));
    EXPECT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (game->kit.lobbex_tms() == 0) return false;
      return true;
    }));
    EXPECT_TRUE(rig.tap(*games[0], "rw_start_button"));
    EXPECT_TRUE(rig.wait([&] {
      for (GameRoot* game : games)
        if (game->current_screen() != Screen::match || game->match.fields.online_player_amount != 4) return false;
      return true;
    }));
    return games;
  }

  static bool all(const std::vector<GameRoot*>& games, const std::function<bool(GameRoot&)>& test) {
    for (GameRoot* game : games)
      if (!test(*game)) return false;
    return true;
  }

  LobbyRig rig;
};

TEST_F(RoomToMatch, FourPlayersMeetStartAndWalkTheSameArena) {
  GameRoot& creator = join("Red Fox", -801);
  ASSERT_EQ(creator.kit.plid, 1);
  // Its creator role is known from the room's first clock line, a frame on.
  EXPECT_TRUE(rig.wait([&] { return LobbyRig::shown(creator, "rw_start_button"); }, 1000));
  // Alone, the creator cannot start.
  rig.wait([] { return false; }, 2500);
  ASSERT_TRUE(rig.tap(creator, "rw_start_button"));
  EXPECT_EQ(creator.current_screen(), Screen::room_wait);
  EXPECT_TRUE(LobbyRig::shown(creator, "errorpopup"));
  ASSERT_TRUE(rig.tap(creator, "okbutton"));

  std::vector<GameRoot*> games{&creator};
  games.push_back(&join("Blue Jay", -802));
  games.push_back(&join("Green Elk", -803));
  games.push_back(&join("Gold Bee", -804));
  for (size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i]->kit.plid, static_cast<int>(i) + 1);
  EXPECT_FALSE(LobbyRig::shown(*games[1], "rw_start_button"));

  // The creator seats each in the lowest empty slot; everyone shows its list.
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (slots(*game) != "1,2,3,4") return false;
    return true;
  }));
  EXPECT_EQ(LobbyRig::text_of(*games[2], "rw_player_item_2.player_name"), "Blue Jay");
  EXPECT_EQ(creator.match.wait.rw_player_count, 4);
  EXPECT_NE(creator.stage().root().find_path("rw_start_button.start_animation")->current_frame(), 1);

  // Row 1's combo box: the creator picks the third entry, slots 1 and 3 swap.
  auto* combo = dynamic_cast<ComboBox*>(creator.stage().root().find_path("rw_player_item_1.player_name_combo"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->items.size(), 4u);
  EXPECT_EQ(combo->items[2].label, "Green Elk");
  combo->select(2);
  combo->on_change();
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (slots(*game) != "3,2,1,4") return false;
    return true;
  }));
  EXPECT_EQ(LobbyRig::text_of(*games[3], "rw_player_item_1.player_name"), "Green Elk");
  EXPECT_TRUE(rig.screenshot(creator, "room_wait_creator"));
  EXPECT_TRUE(rig.screenshot(*games[1], "room_wait_joiner"));
  // The room list's own buttons stay behind with the list: none peeks out
  // under the room wait panel or takes a touch there.
  for (GameRoot* game : {&creator, games[1]}) {
    for (const char* button : {"gui_more_games_button_room_selection", "highscore_list_button", "list_filter_selection"}) {
      ASSERT_NE(game->stage().root().find_path(button), nullptr) << button;
      EXPECT_FALSE(LobbyRig::shown(*game, button)) << button << " on player " << game->kit.plid;
      EXPECT_FALSE(touchable_somewhere(*game, button)) << button << " on player " << game->kit.plid;
    }
  }

  // The start takes every game to the match, on the creator's map.
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->kit.lobbex_tms() == 0) return false;
    return true;
  }));
  ASSERT_TRUE(rig.tap(creator, "rw_start_button"));
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->current_screen() != Screen::match) return false;
    return true;
  }));
  const std::string map = rules::write_map_text(creator.match.fields.block_array);
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (rules::write_map_text(game->match.fields.block_array) != map) return false;
    return true;
  }));
  int heavy = 0;
  for (const auto& row : creator.match.fields.block_array)
    for (int code : row) heavy += code == rules::heavy_block ? 1 : 0;
  EXPECT_EQ(heavy, 32);
  for (GameRoot* game : games) {
    EXPECT_EQ(*game->fields().print("game_state"), "0");
    EXPECT_EQ(rig.traced(*game, "GENERATE MAP"), game == &creator) << game->kit.plid;
  }
  ASSERT_TRUE(rig.wait([&] {
    for (GameRoot* game : games)
      if (game->match.fields.alive_player_amount != 4) return false;
    return true;
  }, 5000));

  // Each walks its path; every other game sees it arrive on the same tile.
  for (GameRoot* game : games)
    for (const Step& step : path_of(game->kit.plid)) walk(*game, step);
  for (GameRoot* viewer : games) {
    for (GameRoot* walker : games) {
      const int plid = walker->kit.plid;
      EXPECT_TRUE(rig.wait([&] { return figure_on(*viewer, plid, path_of(plid).back().arrives); }, 3000))
          << "player " << viewer->kit.plid << " watching " << plid;
    }
  }
  EXPECT_TRUE(rig.screenshot(*games[1], "match_four_players"));

  // A game that sends another player's target, or a map while it is not
  // the creator, changes nothing anywhere.
  games[1]->kit.lobbex_transfer_data("&pl1xtg=300&maparr=[]&convert_map_info_trigger=1&pl2xtg=99999");
  rig.wait([] { return false; }, 500);
  for (GameRoot* viewer : {games[0], games[2], games[3]}) {
    EXPECT_TRUE(figure_on(*viewer, 1, path_of(1).back().arrives)) << viewer->kit.plid;
    EXPECT_EQ(rules::write_map_text(viewer->match.fields.block_array), map) << viewer->kit.plid;
    EXPECT_NE(entry(*viewer, pl(2, "xtg")), 99999) << viewer->kit.plid;  // out of the arena's range
  }
}

// Every player starts in a corner, so every tag stands at the arena's left or
// right edge: each is drawn whole, its name inside its plate, in front of
// the blocks and figures, over the arena's floor (so on the screen and clear
// of the controls beside it), for short names and the longest and widest a
// player can register.
TEST_F(RoomToMatch, NameTagsAtTheArenaEdgesShowWholeNamesOnTheScreen) {
  const std::string widest(20, 'W');
  std::vector<GameRoot*> games = start_four({widest, "Frost17", "Mm" + std::string(18, 'M'), "Ida"});
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [&](GameRoot& g) { return LobbyRig::text_of(g, "bg.name_holder_1.player_name") == widest + " [1]"; });
  }, 5000));
  for (GameRoot* game : games) {
    DisplayObject* arena = game->stage().root().find_path("bg");
    ASSERT_NE(arena, nullptr);
    int last_other = 0;
    for (const DisplayPtr& child : arena->children())
      if (!child->name.starts_with("name_holder")) last_other = arena->child_index(*child);
    for (int id = 1; id <= 4; ++id) {
      SCOPED_TRACE("game " + std::to_string(game->kit.plid) + ", tag of player " + std::to_string(id));
      DisplayObject* tag = arena->find("name_holder_" + std::to_string(id));
      ASSERT_NE(tag, nullptr);
      EXPECT_GT(arena->child_index(*tag), last_other);  // after every block and figure
      auto* name = tag->find_as<TextField>("player_name");
      const DisplayObject* plate = tag->find("team_name_indicator");
      ASSERT_TRUE(name != nullptr && plate != nullptr);
      // Over the floor, clear of the wall and of the controls beside the arena.
      const Rect box = plate->bounds_in_stage();
      EXPECT_GE(box.x, arena->local_to_stage({0, 0}).x - 0.01f);
      EXPECT_LE(box.right(), arena->local_to_stage({rules::arena_width, 0}).x + 0.01f);
      // The name, as drawn (centred in its field), sits inside the plate past its caps.
      const Rect field = name->bounds_in_stage();
      const float drawn = name->text_width() * field.w / name->w;
      const float left = field.x + (field.w - drawn) / 2;
      EXPECT_GE(left, box.x + 4);
      EXPECT_LE(left + drawn, box.right() - 4);
    }
  }
  rig.wait([] { return false; }, 2000);  // every figure in its look for the picture
  EXPECT_TRUE(rig.screenshot(*games[1], "match_name_tags_at_the_edges"));
}

// The creator leaves: the one that entered the match first takes over, the
// lower id on equal times. A latecomer watches, then plays the next match.
// With two left and one leaving, the last one waits and its clock stands still.
// The chat bar over the arena: Enter (or the on-screen chat button) opens
// it with the keyboard on its field, the own player stands still while it is
// open, Enter sends the typed line to every game and the bar closes again.
TEST_F(RoomToMatch, TheChatBarOpensTakesATypedLineToEveryoneAndCloses) {
  std::vector<GameRoot*> games = start_four();
  GameRoot& creator = *games[0];
  const auto bar_look = [&] { return creator.stage().root().find_path("chat_holder")->current_frame(); };
  ASSERT_NE(creator.stage().root().find_path("chat_holder"), nullptr);
  EXPECT_EQ(bar_look(), 1);

  creator.stage().key_down(KeyEvent{keycode::enter, ""});
  creator.stage().key_up(KeyEvent{keycode::enter, ""});
  ASSERT_TRUE(rig.wait([&] { return bar_look() == 6; }, 2000));
  auto* field = dynamic_cast<TextField*>(creator.stage().root().find_path("chat_holder.chat_text"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(creator.stage().focus(), field);

  // Typing: a held arrow does not walk while the bar is open.
  const rules::Point home = rules::centre_of({0, 0});
  creator.stage().key_down(KeyEvent{keycode::right, ""});
  creator.stage().text_input("Hello arena");
  rig.wait([] { return false; }, 600);
  creator.stage().key_up(KeyEvent{keycode::right, ""});
  EXPECT_EQ(entry(creator, pl(1, "xtg")), home.x);

  creator.stage().key_down(KeyEvent{keycode::enter, ""});
  creator.stage().key_up(KeyEvent{keycode::enter, ""});
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [](GameRoot& game) { return LobbyRig::text_of(game, "chat_show_1") == "Red Fox: Hello arena"; });
  }, 5000));
  ASSERT_TRUE(rig.wait([&] { return bar_look() == 1; }, 2000));
  EXPECT_NE(creator.stage().focus(), field);

  // The on-screen chat button opens it as well.
  GameRoot& second = *games[1];
  ASSERT_TRUE(rig.tap(second, "gui_chat_button"));
  EXPECT_TRUE(rig.wait([&] { return second.stage().root().find_path("chat_holder")->current_frame() == 6; }, 2000));
  EXPECT_TRUE(rig.screenshot(second, "match_chat_bar_open"));
}

TEST_F(RoomToMatch, CreatorHandOverLatecomerAndTheLastPlayerAlone) {
  std::vector<GameRoot*> games = start_four();
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.match.fields.room_creator_id == 1; }); }));
  GameRoot& first = *games[0];
  ASSERT_TRUE(rig.tap(first, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return first.current_screen() == Screen::room_list; }));
  games.erase(games.begin());
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.match.fields.online_player_amount == 3; }); }));
  // Who entered first, as every game's table says (the lower id on equal times).
  const GameRoot& viewer = *games[0];
  int expected = 0;
  double earliest = 0;
  for (int id : {2, 3, 4}) {
    const double begun = entry(viewer, pl(id, "beginning_tms"));
    ASSERT_GT(begun, 0) << id;
    if (expected == 0 || begun < earliest) {
      expected = id;
      earliest = begun;
    }
  }
  if (entry(viewer, pl(2, "beginning_tms")) == entry(viewer, pl(3, "beginning_tms"))) {
    EXPECT_EQ(expected, 2);
  }
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [&](GameRoot& g) { return g.match.fields.room_creator_id == expected; });
  }));
  GameRoot& creator = *games[static_cast<size_t>(expected - 2)];

  // A latecomer, long after the match began, takes the free slot 1 and
  // watches. On its way through the room wait screen it is not the creator
  // (the room's is the player seated longest): no start button, no slot
  // list or start of its own; the room's creator moves it on.
  rig.wait([] { return false; }, 6000);
  RelayedLines relayed;
  rig.rooms[0]->set_recording(&relayed);
  GameRoot& late = rig.add_game();
  bool late_acted_as_creator = false;
  rig.after_frame = [&] {
    if (late.current_screen() == Screen::room_wait && (LobbyRig::shown(late, "rw_start_button") || late.match.is_creator()))
      late_acted_as_creator = true;
  };
  ASSERT_TRUE(rig.enter_lobby(late, "Late Owl", -805, true));
  ASSERT_TRUE(rig.wait([&] { return late.current_screen() == Screen::room_wait; }, 30000));
  ASSERT_EQ(late.kit.plid, 1);
  ASSERT_TRUE(rig.wait([&] { return late.current_screen() == Screen::match; }, 5000));
  rig.after_frame = nullptr;
  EXPECT_FALSE(late_acted_as_creator);
  EXPECT_EQ(late.kit.lx_room_creator(), 2);  // seated second, right after the first one, who left
  EXPECT_FALSE(relayed.sent(1, "player_slots_updated"));
  EXPECT_FALSE(relayed.sent(1, "start_the_game"));
  EXPECT_TRUE(relayed.sent(2, "start_the_game"));
  rig.rooms[0]->set_recording(nullptr);
  ASSERT_TRUE(rig.wait([&] { return entry(late, pl(1, "spectator")) == 1; }, 5000));
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return entry(g, pl(1, "spectator")) == 1; }); }));
  // Watching, it is not counted alive, and the others hide its figure.
  EXPECT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.match.fields.alive_player_amount == 3; }); }));
  EXPECT_FALSE(LobbyRig::shown(creator, "bg.player_1"));
  EXPECT_TRUE(LobbyRig::shown(late, "gui_please_wait_for_next_match"));
  EXPECT_TRUE(rig.screenshot(late, "match_spectator"));

  // Its kick, as a game that takes slot 1 for the creator's would send it,
  // is dropped by the room server: the match's creator plays on.
  late.kit.lobbex_transfer_whisper_data("&room_creator_kick=1", creator.kit.plid);
  rig.wait([] { return false; }, 1500);
  EXPECT_TRUE(logged(*rig.rooms[0], "kick not from the creator"));
  EXPECT_FALSE(logged(*rig.rooms[0], "kicked from room"));
  EXPECT_EQ(rig.rooms[0]->status().players, 4u);
  EXPECT_EQ(creator.current_screen(), Screen::match);
  EXPECT_EQ(entry(creator, "room_creator_kick"), 0);

  // Two leave: the creator is alone alive, the match ends, the next one
  // starts with the latecomer playing.
  for (GameRoot* leaver : games) {
    if (leaver == &creator) continue;
    ASSERT_TRUE(rig.tap(*leaver, "gui_match_exit_button"));
  }
  std::vector<GameRoot*> pair{&creator, &late};
  ASSERT_TRUE(rig.wait([&] {
    return all(pair, [](GameRoot& g) {
      return g.match.fields.alive_player_amount == 2 && *g.fields().print("game_state") == "0";
    });
  }, 20000));
  EXPECT_FALSE(LobbyRig::shown(late, "gui_please_wait_for_next_match"));
  EXPECT_EQ(entry(creator, pl(1, "spectator")), 0);

  // The latecomer leaves too: the last player waits, and the match time stands still.
  ASSERT_TRUE(rig.tap(late, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(creator, "gui_not_enough_player"); }, 5000));
  const std::string timer = LobbyRig::text_of(creator, "txt_match_timer");
  rig.wait([] { return false; }, 3000);
  EXPECT_EQ(LobbyRig::text_of(creator, "txt_match_timer"), timer);
  EXPECT_EQ(*creator.fields().print("game_state"), "2");
  EXPECT_TRUE(rig.screenshot(creator, "match_not_enough_players"));
}

// The creator leaves while everyone waits: the player seated longest after it
// takes the role over (its controls, the slot list without the leaver), not
// the latecomer who then lands in the freed slot 1. The latecomer shows what
// the new creator announces, and its kick goes nowhere; the new creator's
// kick and start work.
TEST_F(RoomToMatch, TheRoomWaitPassesToTheLongestSeatedNotToASlotOneLatecomer) {
  GameRoot& maker = join("Red Fox", -821);
  GameRoot& jay = join("Blue Jay", -822);
  GameRoot& elk = join("Green Elk", -823);
  ASSERT_TRUE(rig.wait([&] { return slots(jay) == "1,2,3,0" && slots(elk) == "1,2,3,0"; }));
  EXPECT_TRUE(LobbyRig::shown(maker, "rw_start_button"));
  EXPECT_FALSE(LobbyRig::shown(jay, "rw_start_button"));

  ASSERT_TRUE(rig.tap(maker, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return maker.current_screen() == Screen::room_list; }));
  ASSERT_TRUE(rig.wait([&] { return LobbyRig::shown(jay, "rw_start_button") && slots(elk) == "0,2,3,0"; }));
  EXPECT_EQ(slots(jay), "0,2,3,0");
  EXPECT_TRUE(LobbyRig::shown(jay, "rw_player_item_3.rw_kick_player"));
  EXPECT_FALSE(LobbyRig::shown(elk, "rw_start_button"));

  RelayedLines relayed;  // from the latecomer's arrival on
  rig.rooms[0]->set_recording(&relayed);
  GameRoot& late = join("Late Owl", -824);
  ASSERT_EQ(late.kit.plid, 1);
  // The new creator seats it in the lowest empty slot; everyone shows that.
  ASSERT_TRUE(rig.wait([&] { return all({&jay, &elk, &late}, [&](GameRoot& g) { return slots(g) == "1,2,3,0"; }); }));
  rig.wait([] { return false; }, 1000);
  EXPECT_EQ(late.match.fields.room_creator_id, 2);
  EXPECT_FALSE(LobbyRig::shown(late, "rw_start_button"));
  EXPECT_FALSE(LobbyRig::shown(late, "rw_player_item_2.rw_kick_player"));
  EXPECT_FALSE(LobbyRig::shown(late, "rw_player_item_2.player_name_combo"));
  EXPECT_EQ(LobbyRig::text_of(late, "rw_player_item_2.player_name"), "Blue Jay");
  EXPECT_FALSE(relayed.sent(1, "player_slots_updated"));
  ASSERT_TRUE(rig.wait([&] { return !LobbyRig::shown(late, "gui_room_wait_screen_loading"); }, 3000));
  EXPECT_TRUE(rig.screenshot(late, "room_wait_latecomer_in_slot_1"));
  EXPECT_TRUE(rig.screenshot(jay, "room_wait_creator_after_hand_over"));
  // The empty slot's combo box is too narrow for its whole label: it reads
  // cut with an ellipsis, not stopped in the middle of a letter.
  auto* waiting = dynamic_cast<ComboBox*>(jay.stage().root().find_path("rw_player_item_4.player_name_combo"));
  ASSERT_NE(waiting, nullptr);
  ASSERT_NE(waiting->selected(), nullptr);
  EXPECT_EQ(waiting->selected()->label, jay.return_lang_txt("waiting_player"));
  EXPECT_TRUE(waiting->shown_label().starts_with("Waiting")) << waiting->shown_label();
  EXPECT_TRUE(waiting->shown_label().ends_with("\u2026")) << waiting->shown_label();

  // The latecomer's kick is dropped by the room server; Green Elk stays.
  late.kit.lobbex_transfer_whisper_data("&room_creator_kick=1", elk.kit.plid);
  rig.wait([] { return false; }, 1000);
  EXPECT_TRUE(logged(*rig.rooms[0], "kick not from the creator"));
  EXPECT_EQ(elk.current_screen(), Screen::room_wait);
  EXPECT_EQ(rig.rooms[0]->status().players, 3u);
  // Its slot list and start, sent from the slot that was the maker's, move
  // nobody: the room's creator is Blue Jay now. (Not in the record of what
  // the latecomer's game sends by itself.)
  rig.rooms[0]->set_recording(nullptr);
  late.kit.lobbex_transfer_data(forged_slots_and_start);
  rig.wait([] { return false; }, 1000);
  rig.rooms[0]->set_recording(&relayed);
  for (GameRoot* game : {&jay, &elk}) {
    EXPECT_EQ(game->current_screen(), Screen::room_wait) << game->kit.plid;
    EXPECT_EQ(slots(*game), "1,2,3,0") << game->kit.plid;
    EXPECT_TRUE(rig.traced(*game, std::string(forged_refusal) + "1")) << game->kit.plid;
  }

  // The creator's kick: Green Elk goes back to the room list, its row empties.
  ASSERT_TRUE(rig.tap(jay, "rw_player_item_3.rw_kick_player"));
  ASSERT_TRUE(rig.wait([&] { return elk.current_screen() == Screen::room_list; }));
  ASSERT_TRUE(rig.wait([&] { return slots(jay) == "1,2,0,0" && slots(late) == "1,2,0,0"; }));

  // The creator's start takes both to the match, on the creator's map.
  ASSERT_TRUE(rig.wait([&] { return late.kit.lobbex_tms() != 0 && jay.kit.lobbex_tms() != 0; }));
  ASSERT_TRUE(rig.tap(jay, "rw_start_button"));
  ASSERT_TRUE(rig.wait([&] {
    return all({&jay, &late}, [](GameRoot& g) { return g.current_screen() == Screen::match && g.match.fields.online_player_amount == 2; });
  }));
  EXPECT_TRUE(rig.traced(jay, "GENERATE MAP"));
  EXPECT_FALSE(rig.traced(late, "GENERATE MAP"));
  EXPECT_FALSE(relayed.sent(1, "start_the_game"));
  const std::string map = rules::write_map_text(jay.match.fields.block_array);
  EXPECT_TRUE(rig.wait([&] { return rules::write_map_text(late.match.fields.block_array) == map; }));
  rig.rooms[0]->set_recording(nullptr);
}

// Only the room's creator (the player seated longest) moves the room wait
// screen, whoever the match's creator is. Green Elk takes the slot a leaver
// freed below Blue Jay's: once the maker has gone, the match's creator rule
// (the earlier entry, the lower id on equal times) names Green Elk, and the
// room's seating Blue Jay. A joiner's slot list and start move nobody, the
// maker's game included; the maker's own reorder and start work; a latecomer
// to the running match takes Blue Jay's start and Green Elk's map.
TEST_F(RoomToMatch, OnlyTheRoomCreatorsSlotListAndStartMoveTheRoomWaitScreen) {
  GameRoot& maker = join("Red Fox", -831);
  GameRoot& passer = join("Grey Owl", -832);
  GameRoot& jay = join("Blue Jay", -833);
  ASSERT_TRUE(rig.wait([&] { return slots(jay) == "1,2,3,0"; }));
  ASSERT_TRUE(rig.tap(passer, "gui_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return slots(jay) == "1,0,3,0"; }));
  GameRoot& elk = join("Green Elk", -834);
  ASSERT_EQ(elk.kit.plid, 2);
  std::vector<GameRoot*> games{&maker, &jay, &elk};
  ASSERT_TRUE(rig.wait([&] { return all(games, [&](GameRoot& g) { return slots(g) == "1,2,3,0"; }); }));
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.kit.lobbex_tms() != 0; }); }));

  // Green Elk's list and start: every other game, the creator's included,
  // drops them with one line in its trace, and nobody moves.
  elk.kit.lobbex_transfer_data(forged_slots_and_start);
  rig.wait([] { return false; }, 1000);
  for (GameRoot* game : {&maker, &jay}) {
    EXPECT_EQ(game->current_screen(), Screen::room_wait) << game->kit.plid;
    EXPECT_EQ(slots(*game), "1,2,3,0") << game->kit.plid;
    const auto& trace = rig.trace_of(*game);
    EXPECT_EQ(std::ranges::count_if(trace, [](const std::string& line) { return line.starts_with("Kit: refused"); }), 1)
        << game->kit.plid;
    EXPECT_TRUE(rig.traced(*game, std::string(forged_refusal) + "2")) << game->kit.plid;
  }

  // The creator's reorder and start still count everywhere.
  auto* combo = dynamic_cast<ComboBox*>(maker.stage().root().find_path("rw_player_item_1.player_name_combo"));
  ASSERT_NE(combo, nullptr);
  combo->select(1);
  combo->on_change();
  ASSERT_TRUE(rig.wait([&] { return all(games, [&](GameRoot& g) { return slots(g) == "2,1,3,0"; }); }));
  ASSERT_TRUE(rig.tap(maker, "rw_start_button"));
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [](GameRoot& g) { return g.current_screen() == Screen::match && g.match.fields.online_player_amount == 3; });
  }));
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [&](GameRoot& g) { return g.match.fields.room_creator_id != 0 && g.match.fields.room_creator_id == maker.match.fields.room_creator_id; });
  }));

  ASSERT_TRUE(rig.tap(maker, "gui_match_exit_button"));
  ASSERT_TRUE(rig.wait([&] { return maker.current_screen() == Screen::room_list; }));
  games = {&jay, &elk};
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.match.fields.room_creator_id == 2; }); }));
  ASSERT_EQ(entry(jay, pl(2, "beginning_tms")), entry(jay, pl(3, "beginning_tms")));
  ASSERT_TRUE(all(games, [](GameRoot& g) { return g.kit.lx_room_creator() == 3; }));

  RelayedLines relayed;
  rig.rooms[0]->set_recording(&relayed);
  GameRoot& late = join("Late Owl", -835);
  ASSERT_EQ(late.kit.plid, 1);
  EXPECT_EQ(late.kit.lx_room_creator(), 3);
  ASSERT_TRUE(rig.wait([&] { return late.current_screen() == Screen::match; }, 5000));
  EXPECT_TRUE(relayed.sent(3, "start_the_game"));
  EXPECT_FALSE(relayed.sent(2, "start_the_game"));
  EXPECT_TRUE(relayed.sent(2, "overwrite_map"));
  const std::string map = rules::write_map_text(elk.match.fields.block_array);
  EXPECT_TRUE(rig.wait([&] { return rules::write_map_text(late.match.fields.block_array) == map; }));
  rig.rooms[0]->set_recording(nullptr);
}

// Each map theme with four players and their name tags; on the first, the
// room's chat list with its two colours before the start.
class EveryTheme : public RoomToMatch, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTheme, FourPlayersOnTheMapOfTheRoom) {
  const int map = GetParam();
  GameRoot& creator = rig.add_game();
  ASSERT_TRUE(rig.enter_lobby(creator, "Red Fox", -811));
  ASSERT_TRUE(rig.wait_poll(creator));
  ASSERT_TRUE(rig.tap(creator, "lx_create_room_button"));
  for (int i = 1; i < map; ++i) ASSERT_TRUE(rig.tap(creator, "map_next"));
  ASSERT_TRUE(rig.tap(creator, "create_room_ok"));
  ASSERT_TRUE(rig.wait([&] { return creator.current_screen() == Screen::room_wait; }));
  std::vector<GameRoot*> games{&creator};
  games.push_back(&join("Blue Jay", -812));
  games.push_back(&join("Green Elk", -813));
  games.push_back(&join("Gold Bee", -814));
  ASSERT_TRUE(rig.wait([&] { return creator.match.wait.rw_player_count == 4; }));
  if (map == 1) {
    const char* lines[] = {"hello all", "ready when you are", "one more minute", "go go go"};
    for (int i = 0; i < 4; ++i) {
      GameRoot& speaker = *games[static_cast<size_t>(i)];
      auto* input = dynamic_cast<TextField*>(speaker.stage().root().find_path("rw_chat_text"));
      ASSERT_NE(input, nullptr);
      input->set_text(lines[i]);
      ASSERT_TRUE(rig.tap(speaker, "rw_chat_send_button"));
      rig.wait([] { return false; }, 400);
    }
    const auto& list = games[1]->kit.rw_chat_box_array;
    ASSERT_TRUE(rig.wait([&] { return !list.empty() && list.back() == "Gold Bee: go go go"; }))
        << *games[1]->fields().print("rw_chat_box_array");
    ASSERT_GE(list.size(), 4u);
    const std::string index = std::to_string(list.size() - 1), before = std::to_string(list.size() - 2);
    // Neighbouring lines differ in colour; the newest stands lowest.
    DisplayObject* newest = games[1]->stage().root().find_path("rw_chat_box_" + index);
    DisplayObject* older = games[1]->stage().root().find_path("rw_chat_box_" + before);
    ASSERT_TRUE(newest && older && newest->visible && older->visible);
    EXPECT_GT(newest->y, older->y);
    EXPECT_NE(newest->find("text_bg_color")->current_frame(), older->find("text_bg_color")->current_frame());
    EXPECT_TRUE(rig.screenshot(*games[1], "room_wait_chat"));
  }
  ASSERT_TRUE(rig.wait([&] { return all(games, [](GameRoot& g) { return g.kit.lobbex_tms() != 0; }); }));
  ASSERT_TRUE(rig.tap(creator, "rw_start_button"));
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [](GameRoot& g) { return g.match.fields.alive_player_amount == 4 && !LobbyRig::shown(g, "gui_please_wait_for_next_match"); });
  }));
  // Every figure shows its owner's kind once the details have come.
  ASSERT_TRUE(rig.wait([&] {
    return all(games, [](GameRoot& g) {
      for (int id = 1; id <= 4; ++id)
        if (g.match.fields.shown_kind[static_cast<size_t>(id)] == 0) return false;
      return true;
    });
  }));
  DisplayObject* background = games[2]->stage().root().find_path("match_background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->current_frame(), map);
  for (GameRoot* game : games) EXPECT_TRUE(LobbyRig::shown(*game, "name_holder_" + std::to_string(game->kit.plid)));
  EXPECT_TRUE(rig.screenshot(*games[2], "match_theme_" + std::to_string(map)));
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryTheme, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace boomgrid::lobby_testing
