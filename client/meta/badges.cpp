// Badges: the counting of the player's events into buckets, their release
// at each match end, the popups of earned badges on the match screen, and
// the badge list of the character details, its images loaded one at a time.
#include "client/meta/meta.h"
#include "client/meta/text_labels.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

// The page's views are looked up as gui_badge_view1 to gui_badge_view12, so this number and the
// views in the list symbol belong together.
constexpr size_t kBadgesPerPage = 12;

}  // namespace

// --- Counting and release --------------------------------------------------------

void Meta::trigger_badge(std::string_view counter_name, int amount) {
  // A negative id means guest mode, in which nothing is counted.
  if (host_.meta_user_id() < 0) return;
  badges.badge_bucket_array.trigger(counter_name, amount);
}

void Meta::release_badge_buckets() {
  // The buckets are emptied as the loop starts, so events counted from then on go into new ones.
  // Each bucket becomes one call with its whole count.
  for (const BadgeBucket& bucket : badges.badge_bucket_array.release())
    call_badge_increment_counter(bucket.counter_name, bucket.count);
}

void Meta::call_badge_increment_counter(std::string_view counter_name, int64_t count) {
  if (host_.meta_user_id() < 0) return;
  FormFields fields;
  fields.set("user_id", static_cast<long long>(host_.meta_user_id()));
  fields.set("counter_name", counter_name);
  fields.set("count", static_cast<long long>(count));
  host_.meta_web_call("badge_increment_counter", std::move(fields),
                      guarded_callback([this](const FormFields& answer) { badge_count_updated(answer); }));
}

void Meta::badge_count_updated(const FormFields& answer) {
  // A popup needs both ok = 1 and a badge_name; other answers only leave a trace.
  if (answer.number_or("ok", 0) != 1 || !answer.has("badge_name")) {
    trace("badge_increment_counter: " + encode_form(answer));
    return;
  }
  gained_new_badge(answer.value_or("badge_name"), answer.value_or("image"), answer.value_or("badge_id"));
}

// Only queues the badge. handle_badge_popups opens it in a later frame, once the popup before it
// has had its time.
void Meta::gained_new_badge(std::string badge_name, std::string image, std::string badge_id) {
  if (!badges.badges_to_pop_array.gained({std::move(badge_name), std::move(image), std::move(badge_id)}))
    trace("Badge popup dropped: four are waiting");
}

// --- Popups on the match screen ---------------------------------------------------

void Meta::handle_badge_popups() {
  // While a popup's five seconds run, the step is empty and nothing happens. Afterwards the close
  // comes before the open, because both work on the same popup object: the other way round, the
  // new badge would be hidden at once.
  const BadgePopupQueue::Step step = badges.badges_to_pop_array.frame(platform_.clock.now_ms());
  if (step.close_current) close_badge_popup();
  if (step.open) open_badge_popup(*step.open);
}

// Finds the popup on the screen or makes it in the match scene. Closing only hides it, so the next
// badge can use it again. Null means that there is no match scene or that the symbol could not be
// made.
DisplayObject* Meta::badge_popup() {
  if (DisplayObject* shown = host_.find_on_screen("gui_badge_popup")) return shown;
  DisplayObject* scene = host_.meta_match_scene();
  if (scene == nullptr) return nullptr;
  DisplayPtr popup = host_.meta_create_symbol("gui_badge_popup_lib", "gui_badge_popup");
  if (popup == nullptr) return nullptr;
  // Centred, below the get-ready popup of the next match and the house
  // banner at the top, which both show when a match end earns a badge.
  popup->x = (735 - 300) / 2.0F;
  popup->y = 222;
  // Hidden until open_badge_popup shows it, so making it does not put up an empty popup.
  popup->visible = false;
  scene->add_child(popup);
  return popup.get();
}

void Meta::open_badge_popup(const EarnedBadge& badge) {
  DisplayObject* popup = badge_popup();
  if (popup == nullptr) {
    trace("ERROR CAUGHT: open_badge_popup: no match screen");
    return;
  }
  popup->visible = true;
  set_label(*popup, "txt_badge_new", host_.return_lang_txt("badge_earned"));
  // The name shown is looked up in the language texts by badge id; the name that the service sent
  // is not used here.
  set_label(*popup, "txt_badge_name", host_.return_lang_txt("badge_name_" + badge.badge_id));
  // The cast passes a null on, so the one test below covers both a missing holder and an object of
  // another type.
  auto* holder = dynamic_cast<ImageHolder*>(popup->find("gui_badge_holder"));
  if (holder == nullptr) {
    trace("ERROR CAUGHT: open_badge_popup: no image holder");
    return;
  }
  holder->load(badge_image_url_prefix() + badge.image);
}

void Meta::close_badge_popup() {
  if (DisplayObject* popup = host_.find_on_screen("gui_badge_popup"); popup != nullptr && popup->visible)
    popup->visible = false;
}

// Ends in "img=", so the image key can be put straight behind it.
std::string Meta::badge_image_url_prefix() const { return host_.meta_web_root() + "badge_image.php?img="; }

// The login screen's set-up: a new account starts with nothing counted or waiting.
void Meta::reset_badge_queues() {
  badges.badge_bucket_array.clear();
  // This also sets the popup's end time back to 0, so the next frame closes a popup still showing
  // instead of waiting out its five seconds.
  badges.badges_to_pop_array.clear();
}

// --- The badge list of the character details --------------------------------

DisplayObject* Meta::badge_list() {
  // Finds the list in the panel's holder, or makes it on first use. Null means that the panel, the
  // holder or the symbol is not there, so callers that use the result test it.
  DisplayObject* panel = host_.find_on_screen("gui_my_badges");
  if (panel == nullptr) return nullptr;
  DisplayObject* holder = panel->find("gui_badge_list_holder");
  if (holder == nullptr) return nullptr;
  if (DisplayObject* made = holder->find("gui_badge_list")) return made;
  DisplayPtr list = host_.meta_create_symbol("gui_badge_list_lib", "gui_badge_list");
  if (list == nullptr) return nullptr;
  holder->add_child(list);
  return list.get();
}

// Starts a chain: the entries are stored, their images are loaded one after another, and the first
// page is shown when the last has loaded or failed. The loading sign is taken down at that end, or
// here on an error.
void Meta::player_get_badges_complete(const FormFields& answer) {
  if (answer.number_or("ok", 0) != 1) {
    host_.pop_error("Error while loading badges");
    host_.show_login_loading(false);
    return;
  }
  badges.badge_objects.clear();
  // One before the first entry, because player_get_badges_loadimage_next steps forward before it
  // reads.
  badges.badge_loader_ptr = -1;
  badges.badge_page = 0;
  // Callbacks of an earlier list hold the old number and stop when they see the new one. Otherwise
  // they would move this list's pointer on or mark the wrong entry as loaded.
  ++badges.badge_list_generation;
  const double count = answer.number_or("badge_cnt", 0);
  // The fields are numbered from 0: badge0_badge_id, badge0_badge_image, then badge1 and so on.
  // The second limit bounds the loop however large a count the answer gives.
  for (int i = 0; i < count && i < 10000; ++i) {
    const std::string index = "badge" + std::to_string(i);
    badges.badge_objects.push_back({host_.return_lang_txt("badge_name_" + answer.value_or(index + "_badge_id")),
                                    answer.value_or(index + "_badge_image"), false});
  }
  player_get_badges_loadimage_next();
}

// One image at a time, in list order, through one hidden loader on the panel.
void Meta::player_get_badges_loadimage_next() {
  ++badges.badge_loader_ptr;
  // An empty list ends here at once, as 0 >= 0, and a page of blank views is shown.
  if (badges.badge_loader_ptr >= static_cast<int64_t>(badges.badge_objects.size())) {
    player_get_badges_loadimage_complete();
    return;
  }
  DisplayObject* list = badge_list();
  auto* loader = list != nullptr ? dynamic_cast<ImageHolder*>(list->find("badge_loader")) : nullptr;
  if (loader == nullptr) {
    // Without a loader each entry counts as failed in turn, so the chain still reaches its end and
    // the loading sign goes.
    onBadgeLoaderError();
    return;
  }
  const int64_t generation = badges.badge_list_generation;
  const std::string url = badge_image_url_prefix() + badges.badge_objects[badges.badge_loader_ptr].badge_image_url;
  loader->load(url, guarded_callback([this, generation](bool ok) {
    if (generation != badges.badge_list_generation) return;  // a newer list has started
    // The next load starts from the loop, not inside this one's callback.
    platform_.loop.post(guarded_callback([this, ok, generation] {
      // Tested a second time, because a newer list may arrive between the posting and the running
      // of this step.
      if (generation != badges.badge_list_generation) return;
      ok ? onBadgeLoaderReady() : onBadgeLoaderError();
    }));
  }));
}

void Meta::onBadgeLoaderReady() {
  // This is a flag that the image has loaded; the page view asks for the images of flagged entries
  // only.
  badges.badge_objects[badges.badge_loader_ptr].badge_displayobject = true;
  player_get_badges_loadimage_next();
}

// The entry's flag stays false, so it is listed by name without a picture, and the chain goes on
// with the next one.
void Meta::onBadgeLoaderError() {
  trace("Badge image did not load: " + badges.badge_objects[badges.badge_loader_ptr].badge_image_url);
  player_get_badges_loadimage_next();
}

void Meta::player_get_badges_loadimage_complete() {
  host_.show_login_loading(false);
  player_badges_show_page();
}

void Meta::player_badges_show_page() {
  DisplayObject* list = badge_list();
  if (list == nullptr) return;
  const PageWindow window = page_window(badges.badge_objects.size(), kBadgesPerPage, badges.badge_page);
  DisplayObject* panel = host_.find_on_screen("gui_my_badges");
  if (panel != nullptr) {
    if (DisplayObject* up = panel->find("button_badgelist_up")) up->visible = window.previous_shown;
    if (DisplayObject* down = panel->find("button_badgelist_down")) down->visible = window.next_shown;
  }
  size_t index = window.first;
  // All twelve views are gone through even on a short last page, since the rest would otherwise
  // keep the badges of the page before. With 30 entries, page 2 puts entries 24 to 29 into views 1
  // to 6 and leaves 7 to 12 blank. The index moves along with k, so a missing view does not shift
  // the others.
  for (size_t k = 1; k <= kBadgesPerPage; ++k, ++index) {
    DisplayObject* view = list->find("gui_badge_view" + std::to_string(k));
    if (view == nullptr) continue;
    auto* holder = dynamic_cast<ImageHolder*>(view->find("gui_badge_holder"));
    if (holder != nullptr) holder->unload();
    set_label(*view, "txt_badge_name", "");
    if (index >= window.end) continue;
    const BadgeListEntry& entry = badges.badge_objects[index];
    set_label(*view, "txt_badge_name", entry.badge_name);
    if (holder != nullptr && entry.badge_displayobject) holder->load(badge_image_url_prefix() + entry.badge_image_url);
  }
}

// The page number is not bounded here. The page view shows each button only while there is a page
// in its direction, and page_window answers a page outside the list with an empty window.
void Meta::player_badges_next_page() {
  ++badges.badge_page;
  player_badges_show_page();
}

void Meta::player_badges_prev_page() {
  --badges.badge_page;
  player_badges_show_page();
}

// Opens the panel and its empty list; filling it is left to player_get_badges_complete. Guests get
// a message instead.
void Meta::show_my_badges() {
  if (host_.meta_user_id() < 0) {
    host_.pop_error(host_.return_lang_txt("badges_na_in_guest_mode"));
    return;
  }
  DisplayObject* panel = host_.find_on_screen("gui_my_badges");
  if (panel == nullptr) return;
  panel->visible = true;
  set_label(*panel, "gui_txt_my_badges", host_.return_lang_txt("my_badges"));
  // Made now, so the pages that the answer fills find their holder.
  static_cast<void>(badge_list());
}

}  // namespace boomgrid
