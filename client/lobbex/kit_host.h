#pragma once
// What the kit uses of the game it runs in: the player it speaks for, the
// current screen's objects and keys, popups with the game's texts, and the
// game's random numbers. GameRoot implements it.
#include <functional>
#include <string>
#include <string_view>

namespace boomgrid {

class DisplayObject;
class Stage;
struct KeyEvent;

class KitHost {
 public:
  // The player: web user id (minus the guest id for a guest), name, chat switch.
  [[nodiscard]] virtual double lobbex_user_id() const = 0;
  [[nodiscard]] virtual const std::string& lobbex_user_name() const = 0;
  virtual void lobbex_store_user_name(std::string_view name) = 0;
  [[nodiscard]] virtual bool lobbex_chat_disabled() const = 0;

  // The screen: the first object of a name on it (null when none), whether
  // it is the room wait screen, going to a lobby screen by its number after a
  // room entry, key listeners that end with the screen, the stage's focus.
  [[nodiscard]] virtual DisplayObject* find_on_screen(std::string_view name) const = 0;
  [[nodiscard]] virtual bool lobbex_on_room_wait() const = 0;
  virtual void lobbex_show_lobby_screen(int lobby_screen) = 0;
  virtual void add_screen_key_listener(std::function<void(const KeyEvent&)> listener) = 0;
  [[nodiscard]] virtual Stage& stage() = 0;

  // The error popup and the game's texts in the chosen language.
  virtual void pop_error(std::string_view text) = 0;
  [[nodiscard]] virtual std::string return_lang_txt(std::string_view key) const = 0;

  // A uniform fraction in [0, 1) from the game's seeded source.
  [[nodiscard]] virtual double random_fraction() = 0;

 protected:
  ~KitHost() = default;
};

}  // namespace boomgrid
