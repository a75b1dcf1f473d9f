#pragma once
// Dropping, receiving and exploding bombs and traps. Every client holds every
// bomb in creation order and explodes it when the shared clock passes its
// time, destroying the same blocks on its own grid; each client tests hits on
// its own player only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/rules/arena_grid.h"
#include "client/match/rules/bomb.h"
#include "client/match/rules/own_player.h"

namespace boomgrid::rules {

inline constexpr int64_t trap_explosion_time = 1200;  // fuse of a trap once triggered
inline constexpr int64_t bomb_tick_ms = 1000;         // the ticking look before an explosion
// Reach is cut to the longest line of the arena; a longer one changes
// nothing and a huge one sent by a client would only cost time.
inline constexpr int max_bomb_reach = map_size_x - 1;

// The bombs on this client's arena, and the trap triggers it knows of: the
// table entries trap<id>triggered = 1, written by the walking test, by flames
// and by received messages (a trigger may arrive before its trap).
// How long the tiles that flames crossed are remembered, for bombs whose
// message comes late: longer than any delay a playable connection has.
inline constexpr int64_t recent_flame_window_ms = 3000;

struct FlameMark {
  Tile tile;
  int64_t tms = 0;  // the step in which a flame crossed the tile
};

struct BombField {
  std::vector<Bomb> bombs;  // in the order they were dropped (see create_bomb)
  std::vector<std::string> trap_triggers;
  std::vector<FlameMark> recent_flames;  // the last recent_flame_window_ms of flames

  // Notes the table entry trap<id>triggered = 1, once per id; a trigger for
  // a trap already counting down here is dropped, as nothing would read it.
  void trigger_trap(std::string_view trap_id);
};

// `remove_all_bombs` (a new match, leaving the room): no bombs, no triggers
// waiting, no flames remembered. The own counters are the caller's.
void remove_all_bombs(BombField& field);

// `create_bomb`: places a bomb in the list in the order of its dropping on
// the shared clock (explosion time, then owner), traps after the bombs in the
// order of their ids, whatever order this client learned of them in. Chain
// reactions depend on the list order (a bomb set off by a flame goes off in
// the same step if it comes later, else in the next), so every client must
// hold the same order, and messages arrive in different orders on each.
//
// A bomb whose message comes after a flame crossed its tile, later than its
// dropping (its explosion time less `bomb_exp_time`), was set off by that
// flame on its owner's client; it is set off here too (explodes at its next
// processing) instead of two seconds after everyone else's.
void create_bomb(BombField& field, Bomb bomb, int64_t bomb_exp_time);

// The trap id: "-" followed by the account id (without a guest's minus),
// the own trap counter and a random 0..999, written one after the other, so
// that the name trap<id>triggered is the same on every client.
[[nodiscard]] std::string make_trap_id(int64_t account_id, int64_t trap_counter, int random_0_to_999);

enum class DropRefusal {
  none,
  clock_unknown,    // tms is still 0
  bomb_limit,       // my_active_bomb_number >= my_bomb_limit
  trap_limit,       // one own trap at a time
  traps_disabled,   // no trap power-up in this match
  message_waiting,  // the previous bomb message has not gone out yet: one bomb per message
};

struct DropContext {
  int plid = 0;
  int64_t tms = 0;
  Tile own_tile;
  int my_kind_range_buff = 0;
  int64_t bomb_exp_time = 0;     // fuse, ms
  int64_t account_id = 0;        // for trap ids
  int trap_random = 0;           // 0..999, drawn by the caller
  bool bomb_message_waiting = false;  // bomb_transfer_data not empty
};

struct BombDrop {
  DropRefusal refusal = DropRefusal::none;
  Bomb bomb;
  // "&pl<N>bombx=..&pl<N>bomby=..&pl<N>bombexpsize=..&pl<N>bombtype=..&pl<N>bombexptms=..",
  // to queue as bomb_transfer_data with an immediate send.
  std::string bomb_transfer_data;
};

// `create_my_bomb(type)`: type 1 a bomb, 2 a trap. On success the own counters
// have moved on and the bomb is to be added (`create_bomb`) and counted
// (badge bombs_placed) by the caller.
[[nodiscard]] BombDrop create_my_bomb(OwnPlayerState& own, int type, const DropContext& context);

// `listen_for_bomb`'s reading: the bomb of player `owner` from the texts of
// pl<N>bombx, bomby, bombexpsize, bombexptms and bombtype; nullopt when any is
// outside the variable table's type or range.
[[nodiscard]] std::optional<Bomb> bomb_from_message(int owner, std::string_view bombx, std::string_view bomby,
                                                    std::string_view bombexpsize, std::string_view bombexptms,
                                                    std::string_view bombtype);

// Flame pieces: rotation in degrees, kind 1 straight (`flame_straight`), 2 centre (`flame_center`).
struct Flame {
  Tile tile;
  int rotation = 0;
  int kind = 1;
};

struct BonusPackDrop {
  Tile tile;
  int kind = 0;
};

// The own player as the hit test sees it.
struct OwnHitTarget {
  int plid = 0;
  Tile tile;
  bool playing = false;  // figure shown and not a spectator: alive in this match
  bool shield = false;   // pl<plid>shld; used up by the first hit
  bool match_running = false;  // game_state 0
};

enum class HitResult { none, shield_used, killed };

struct OwnHit {
  HitResult result = HitResult::none;
  int killer = 0;  // the bomb owner's id, -1 for a sudden-death block
};

// `check_if_i_got_hit`: only while the match runs, only on the own tile, only
// for a player still in play (a spectator's or dead player's shield is not
// used up). A shield absorbs the hit; otherwise the player dies (the caller
// runs kill_player with the killer: the bomb's owner, or -1 for a
// sudden-death block, which also counts the badge sudden_death).
[[nodiscard]] HitResult check_if_i_got_hit(OwnHitTarget& own, Tile tile);

struct TriggeredTrap {
  std::string trap_id;
  int owner = 0;
};

struct ExplosionReport {
  int owner = 0;
  int bomb_type = bomb_type_bomb;
  Tile tile;
  std::vector<Flame> flames;            // the centre piece first, then down, right, up, left
  std::vector<Tile> fire_balls;         // explosion figures: the bomb's tile and each destroyed light block
  std::vector<BonusPackDrop> bonus_packs;
  int blocks_destroyed = 0;             // light blocks; count blocks_destroyed if owner is the own player
  // Traps nobody had stepped on that the flames triggered. The owner of such
  // a trap sends the trigger (`trap<id>triggered=1`): a client that got the
  // trap's message after these flames passed would otherwise keep it lying
  // there, unarmed, for someone to step on later.
  std::vector<TriggeredTrap> triggered_traps;
};

struct BombStepReport {
  std::vector<ExplosionReport> explosions;  // in the order they went off
  std::vector<OwnHit> own_hits;             // shield uses and the death, in order
  bool grid_changed = false;                // light blocks destroyed: redraw the map (draw_block_array)
  bool ticking_changed = false;             // some bomb began its ticking look
};

// `run_bombs`: every bomb once, in list order. A bomb whose time has passed
// explodes and leaves the list at once: flames on its tile and in the four
// directions (down, right, up, left) up to its reach, each stopping before a
// heavy block or on the first light block, which it destroys; sudden-death
// blocks let flames pass. Flames set off bombs on their tiles (exp_tms 1: the
// same step if later in the list, the next if earlier) and trigger traps; a
// trap triggered and not armed gets its fuse of 1200 ms here. The counters
// of `own->plid` go down when one of its bombs or traps explodes. `own` may be
// null (a replay or a digest that tests nobody and counts nothing).
[[nodiscard]] BombStepReport run_bombs(BombField& field, BlockGrid& grid, int64_t tms, OwnPlayerState& own_counters,
                                       OwnHitTarget* own);

// `check_destroyed_blocks` of one explosion, also for callers that explode a
// bomb themselves.
void check_destroyed_blocks(BombField& field, BlockGrid& grid, const Bomb& bomb, ExplosionReport& report,
                            OwnHitTarget* own, std::vector<OwnHit>& own_hits);

}  // namespace boomgrid::rules
