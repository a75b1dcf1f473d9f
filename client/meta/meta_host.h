#pragma once
// What the meta screens use of the game they run in: the player and the
// account, the web service, the current screen's objects, the game's texts,
// popups, sound and music, the settings store, and the few screen steps they
// ask for. GameRoot implements it (client/shell/meta_answers.cpp); a test may
// implement its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/meta/owned_powerup.h"
#include "client/platform/display/display_object.h"
#include "common/form_fields.h"

namespace boomgrid {

class Stage;

class MetaHost {
 public:
  // --- The player ------------------------------------------------------------
  // The web user id; negative for a guest.
  [[nodiscard]] virtual double meta_user_id() const = 0;
  [[nodiscard]] virtual double meta_coin() const = 0;
  [[nodiscard]] virtual int meta_level() const = 0;
  virtual void change_my_local_coin(double new_balance) = 0;

  // --- The web service ---------------------------------------------------------
  // Sends one signed call; false when it was not sent (no session for a
  // function that needs one), and then `answer` never runs.
  virtual bool meta_web_call(std::string_view function, FormFields fields,
                             std::function<void(const FormFields&)> answer) = 0;
  [[nodiscard]] virtual bool meta_web_session_open() const = 0;
  // The game's web root, ending in a slash.
  [[nodiscard]] virtual std::string meta_web_root() const = 0;

  // --- The screen ---------------------------------------------------------------
  // The first object of a name on the current screen; null when none.
  [[nodiscard]] virtual DisplayObject* find_on_screen(std::string_view name) const = 0;
  [[nodiscard]] virtual DisplayPtr meta_create_symbol(std::string_view symbol, std::string instance_name) const = 0;
  [[nodiscard]] virtual Stage& stage() = 0;
  // The lobby scene's widget panel, where the lobby's meta controls go, and
  // the kit's room list box in it; null while there is none.
  [[nodiscard]] virtual DisplayObject* meta_lobby_panel() = 0;
  [[nodiscard]] virtual DisplayObject* meta_room_list_box() = 0;
  // Where the match screen's popups go; null while the match is not shown.
  [[nodiscard]] virtual DisplayObject* meta_match_scene() = 0;

  // --- Texts, popups, sound, settings ---------------------------------------
  [[nodiscard]] virtual std::string return_lang_txt(std::string_view key) const = 0;
  // The language chosen ("English", "German", "Turkish"); "" before one is.
  [[nodiscard]] virtual std::string meta_language() const = 0;
  virtual void pop_error(std::string_view text) = 0;
  virtual void meta_play_sound(std::string_view sound) = 0;
  virtual void meta_stop_music() = 0;
  virtual void meta_start_music(std::string_view sound, double volume) = 0;
  virtual void meta_start_last_music() = 0;
  [[nodiscard]] virtual bool meta_sound_enabled() const = 0;
  [[nodiscard]] virtual bool meta_music_enabled() const = 0;
  virtual void meta_set_sound_enabled(bool on) = 0;
  virtual void meta_set_music_enabled(bool on) = 0;
  [[nodiscard]] virtual std::optional<std::string> read_quaxel_shared(std::string_view key) const = 0;
  virtual void write_quaxel_shared(std::string_view key, std::string_view value) = 0;
  // A uniform whole number from low to high, both included.
  [[nodiscard]] virtual int64_t meta_random_int(int64_t low, int64_t high) = 0;

  // --- Steps of other groups ----------------------------------------------------
  // The character details' user line and coins; their loading overlay.
  virtual void generate_txt_user_details_info() = 0;
  virtual void show_login_loading(bool shown) = 0;
  // Leaves the room for the room list (the game menu's exit entry).
  virtual void return_to_room_setup() = 0;
  // Ends the application (the start screen's exit button).
  virtual void execute_native_application_exit() = 0;
  // Hands the inventory to the match, which applies what a match on screen
  // may use and ignores the list elsewhere.
  virtual void set_my_powerup_effects(const std::vector<OwnedPowerup>& powerups) = 0;

 protected:
  ~MetaHost() = default;
};

}  // namespace boomgrid
