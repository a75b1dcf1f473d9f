// The start screen's meta controls: the rating prompt and its counter, the
// more-games link, the mute button and the credits roll.
#include "client/meta/meta.h"
#include "client/meta/text_labels.h"
#include "client/meta/rating_counter.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

// Below the 450-pixel stage, where the roll starts and starts again.
constexpr float kCreditsStartY = 470;

}  // namespace

void Meta::handle_rate_notification() {
  DisplayObject* bubble = host_.find_on_screen("gui_rate_notification");
  if (bubble != nullptr) {
    // Hidden before the counter is read, so the bubble is seen only when this set-up's step asks
    // for it.
    bubble->visible = false;
    set_label(*bubble, "text_rate_notification", host_.return_lang_txt("rate_description"));
  }
  DisplayObject* rate = host_.find_on_screen("gui_button_rate");
  if (rate != nullptr) {
    rate->visible = true;
    set_label(*rate, "text_rate", host_.return_lang_txt("rate_it"));
    if (DisplayObject* icon = rate->find("platform_icon")) icon->goto_and_stop(1);
  }
  const RatingStep step =
      rate_notification_step(host_.read_quaxel_shared("rate_notification_counter"), rate_notification_counter_limit);
  // At the limit there is nothing to store, so the counter stays at 7 and the bubble returns at
  // every set-up until the rate button is pressed.
  if (step.store) host_.write_quaxel_shared("rate_notification_counter", *step.store);
  if (step.show_bubble && bubble != nullptr) bubble->visible = true;
  if (rate != nullptr) rate->on_release = guarded_callback([this](TouchEvent&) { gui_button_rate_clicked(); });
}

void Meta::gui_button_rate_clicked() {
  platform_.links.open(settings_.url_android_play_market);
  // Stores 8, one above the limit, where rate_notification_step neither counts on nor shows the
  // bubble.
  host_.write_quaxel_shared("rate_notification_counter", std::to_string(rate_notification_counter_limit + 1));
}

void Meta::button_more_games_clicked() { platform_.links.open(settings_.more_games_url); }

void Meta::gui_mute_button_pressed() {
  DisplayObject* mute = host_.find_on_screen("gui_mute_button");
  // The button's frame, not the stored settings, decides the direction: frame 1 means sound is on
  // and the press mutes. Without a button on screen the press mutes as well.
  const bool sound_on_look = mute == nullptr || mute->current_frame() == 1;
  if (sound_on_look) {
    host_.meta_set_music_enabled(false);
    host_.meta_set_sound_enabled(false);
    host_.meta_stop_music();
    if (mute != nullptr) mute->goto_and_stop(2);
  } else {
    host_.meta_set_music_enabled(true);
    host_.meta_stop_music();
    host_.meta_start_music("main_music", 1);
    host_.meta_set_sound_enabled(true);
    if (mute != nullptr) mute->goto_and_stop(1);
  }
  // Both values are read back from the host after the change, so the store gets the state now in
  // force.
  host_.write_quaxel_shared("sound_enabled", host_.meta_sound_enabled() ? "true" : "false");
  host_.write_quaxel_shared("music_enabled", host_.meta_music_enabled() ? "true" : "false");
}

// --- Credits -------------------------------------------------------------------

void Meta::open_credits() {
  DisplayObject* panel = host_.find_on_screen("gui_credits");
  if (panel == nullptr) return;
  // A pause left from an earlier opening would hold the roll still, because CreditsEnterFrame
  // returns at once while it is set.
  credits.temp_credits_pause = false;
  reset_credits_scroller();
  // The roll is a picture, one look per language: 1 English, 2 German, 3 Turkish.
  if (DisplayObject* scroller = panel->find("gui_credits_scroller")) {
    const std::string language = host_.meta_language();
    // Any other language, and the empty text before one is chosen, falls back to look 1.
    scroller->goto_and_stop(language == "German" ? 2 : language == "Turkish" ? 3 : 1);
  }
  set_label(*panel, "gui_txt_credits", host_.return_lang_txt("credits"));
  set_label(*panel, "gui_txt_credits_shadow", host_.return_lang_txt("credits"));
  panel->visible = true;
  panel->set_enter_frame(guarded_callback([this] { CreditsEnterFrame(); }));
  // A finger anywhere on the panel holds the roll; lifting it lets go.
  panel->on_press = guarded_callback([this](TouchEvent&) { credits.temp_credits_pause = true; });
  const auto resume = guarded_callback([this](TouchEvent&) { credits.temp_credits_pause = false; });
  panel->on_release = resume;
  // A finger can slide off the panel before it lifts; without this second handler the roll would
  // then stay held.
  panel->on_release_outside = resume;
  if (DisplayObject* close = panel->find("gui_credits_exit_button"))
    close->on_release = guarded_callback([this](TouchEvent& event) {
      event.stopped = true;
      close_credits();
    });
}

void Meta::reset_credits_scroller() {
  if (DisplayObject* scroller = host_.find_on_screen("gui_credits_scroller")) scroller->y = kCreditsStartY;
}

void Meta::CreditsEnterFrame() {
  if (credits.temp_credits_pause) return;
  DisplayObject* scroller = host_.find_on_screen("gui_credits_scroller");
  if (scroller == nullptr) return;
  // The roll moves one pixel per display frame, so its speed follows the frame rate.
  scroller->y -= 1;
  // The roll restarts once its lower edge is more than 10 pixels above the top. At a height of 900
  // it runs from 470 down to -911, which takes 1381 frames.
  if (scroller->y + scroller->bounds_in_stage().h < -10) scroller->y = kCreditsStartY;
}

void Meta::close_credits() {
  DisplayObject* panel = host_.find_on_screen("gui_credits");
  if (panel == nullptr) return;
  // Removing the handler stops the roll while the panel is hidden; open_credits sets it again and
  // starts from the bottom.
  panel->set_enter_frame(nullptr);
  panel->visible = false;
}
}  // namespace boomgrid
