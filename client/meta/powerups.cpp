// The power-up panel of the character details: the inventory (look 1) and
// the store (look 2), their web calls, buying with the coin check, and the
// inventory handed to the match at every match start.
#include "client/meta/meta.h"
#include "client/meta/text_labels.h"
#include "client/meta/powerup_lists.h"
#include "client/platform/display/text_field.h"
#include "client/platform/printable.h"

namespace boomgrid {
namespace {

// The icon number is also the frame of the holder. A key without one hides the holder, which would
// otherwise keep the look of the entry shown there before.
void show_icon(DisplayObject& scope, std::string_view holder, std::string_view key) {
  if (DisplayObject* icon = scope.find(holder)) {
    const int look = return_graphic_id_of_powerup(key);
    icon->visible = look > 0;
    if (look > 0) icon->goto_and_stop(look);
  }
}

// The row or item a button sits in: its nearest ancestor named with `prefix`
// (the buttons' own names may start the same way).
const DisplayObject* enclosing(const DisplayObject& control, std::string_view prefix) {
  // The search starts at the parent because gui_powerup_store_item_buy itself begins with
  // gui_powerup_store_item: starting at the button would return the button, not the item that
  // carries the labels.
  for (const DisplayObject* at = control.parent(); at != nullptr; at = at->parent())
    if (at->name.starts_with(prefix)) return at;
  return nullptr;
}

}  // namespace

DisplayObject* Meta::powerups_panel() const { return host_.find_on_screen("gui_my_powerups"); }

// The panel's inside comes from the meta layouts, made once per panel.
DisplayObject* Meta::powerups_content() {
  DisplayObject* panel = powerups_panel();
  if (panel == nullptr) return nullptr;
  DisplayObject* holder = panel->find("gui_powerup_list_holder");
  if (holder == nullptr) return nullptr;
  // Finding the named child is what keeps the content from being made twice; later calls return
  // the object already in the holder, with its current frame and labels.
  if (DisplayObject* made = holder->find("gui_my_powerups_content")) return made;
  DisplayPtr content = host_.meta_create_symbol("gui_my_powerups_content_lib", "gui_my_powerups_content");
  if (content == nullptr) return nullptr;
  holder->add_child(content);
  for (int k = 1; k <= static_cast<int>(kInventoryRows); ++k)
    if (DisplayObject* row = content->find("gui_my_powerup_" + std::to_string(k)))
      set_label(*row, "txt_buy_more", host_.return_lang_txt("buy_more"));
  return content.get();
}

// The look number is the content's frame, 1 for the inventory and 2 for the store. The panel is
// made visible here as well, and show_my_powerups_list depends on both: it draws nothing on a
// hidden panel or on another frame.
void Meta::show_powerups_look(int look) {
  DisplayObject* panel = powerups_panel();
  DisplayObject* content = powerups_content();
  if (panel == nullptr || content == nullptr) return;
  panel->visible = true;
  content->goto_and_stop(look);
  // The panel's title stands in the character details' header, over a shadow of the same text.
  const std::string title = host_.return_lang_txt(look == 1 ? "my_powerups" : "powerup_store");
  set_label(*panel, "txt_my_powerups_title", title);
  set_label(*panel, "txt_my_powerups_title_shadow", title);
  // The store has its own close button in the same place.
  if (DisplayObject* close = panel->find("gui_my_powerups_exit_button")) close->visible = look == 1;
  // Every label of the store takes the language texts anew.
  for (int k = 1; k <= static_cast<int>(kOffersPerPage); ++k)
    if (DisplayObject* item = content->find("gui_powerup_store_item" + std::to_string(k)))
      set_label(*item, "txt_buy", host_.return_lang_txt("buy"));
  set_label(*content, "txt_open_store", host_.return_lang_txt("powerup_store"));
}

void Meta::gui_my_powerups_button() {
  if (host_.meta_user_id() < 0) {
    host_.pop_error(host_.return_lang_txt("powerups_na_in_guest_mode"));
    return;
  }
  open_my_powerups();
}

void Meta::open_my_powerups() {
  // The look has to come first, or the rows would not be filled. The list already held is then
  // drawn at once, and the answer to the request draws it again when it arrives.
  show_powerups_look(1);
  show_my_powerups_list();
  request_and_generate_my_powerups_array(0);
}

void Meta::request_and_generate_my_powerups_array(int decrement) {
  // The match reaches this method without passing the panel's button, so a guest is turned away
  // here too, silently instead of with a popup.
  if (host_.meta_user_id() < 0) return;
  FormFields fields;
  fields.set("player_id", static_cast<long long>(host_.meta_user_id()));
  fields.set("decrement", decrement);
  // The number is raised before the send and captured by value. With requests 3 and 4 both under
  // way the counter stands at 4, so answer 3 is dropped even when it arrives before answer 4.
  const int request = ++store.powerups_requests_sent;
  host_.meta_web_call("player_get_powerups", std::move(fields),
                      guarded_callback([this, request](const FormFields& answer) {
                        if (request != store.powerups_requests_sent) {
                          trace("player_get_powerups: an older answer, left for the newer one");
                          return;
                        }
                        player_get_powerups_complete(answer);
                      }));
}

void Meta::player_get_powerups_complete(const FormFields& answer) {
  auto list = read_powerup_inventory(answer);
  // An answer without ok 1 leaves the earlier inventory in place, while a good answer with no
  // entries replaces it with an empty list.
  if (!list) {
    trace("player_get_powerups: no list in the answer");
    return;
  }
  store.my_powerups_array = std::move(*list);
  show_my_powerups_list();
  // The hand-over does not depend on the panel: with the panel closed the line above draws
  // nothing, yet the match still gets the new list.
  host_.set_my_powerup_effects(store.my_powerups_array);
}

void Meta::show_my_powerups_list() {
  DisplayObject* panel = powerups_panel();
  // An answer can arrive after the panel was closed or turned to the store. The list then stays in
  // the store fields until open_my_powerups draws it.
  if (panel == nullptr || !panel->shown()) return;
  DisplayObject* content = powerups_content();
  if (content == nullptr || content->current_frame() != 1) return;
  for (size_t k = 1; k <= kInventoryRows; ++k) {
    DisplayObject* row = content->find("gui_my_powerup_" + std::to_string(k));
    if (row == nullptr) continue;
    // Rows count from 1 and entries from 0: with two entries, rows 1 and 2 show entries 0 and 1,
    // and rows 3 to 6 are hidden. A seventh entry would get no row, though the match receives it.
    row->visible = k <= store.my_powerups_array.size();
    if (!row->visible) continue;
    const OwnedPowerup& entry = store.my_powerups_array[k - 1];
    set_label(*row, "powerup_name", host_.return_lang_txt(entry.key));
    set_label(*row, "powerup_duration", host_.return_lang_txt("duration") + ": " + printable(entry.duration));
    // This label also carries data: powerup_store_click reads the service name back from it to
    // open the store for the row's kind.
    set_label(*row, "powerup_type", entry.service_name);
    show_icon(*row, "gui_powerup_icon_holder", entry.key);
  }
}

void Meta::gui_my_powerups_exit_button() {
  // Renews the character details' text, so a balance changed by a purchase is up to date once the
  // panel is gone.
  host_.generate_txt_user_details_info();
  if (DisplayObject* panel = powerups_panel()) panel->visible = false;
}

void Meta::open_powerup_store(std::string_view service_name) {
  show_powerups_look(2);
  DisplayObject* content = powerups_content();
  if (content == nullptr) return;
  set_label(*content, "gui_my_coin_text", printable(host_.meta_coin()));
  // Items and page buttons stay hidden until the answer comes, so offers of an earlier opening
  // cannot be pressed in the meantime. generate_powerup_store shows again the ones it needs.
  for (int k = 1; k <= static_cast<int>(kOffersPerPage); ++k)
    if (DisplayObject* item = content->find("gui_powerup_store_item" + std::to_string(k))) item->visible = false;
  for (const char* name : {"gui_powerup_store_page_prev", "gui_powerup_store_page_next"})
    if (DisplayObject* button = content->find(name)) button->visible = false;
  FormFields fields;
  fields.set("powerup_type", service_name);
  host_.meta_web_call("shop_get_inventory", std::move(fields),
                      guarded_callback([this](const FormFields& answer) { shop_get_inventory_complete(answer); }));
}

void Meta::shop_get_inventory_complete(const FormFields& answer) {
  store.powerup_store_item_array = read_store_offers(answer);
  // A new list starts at its first page, since a page number left from a longer list might lie
  // past its end.
  store.powerup_store_page = 1;
  generate_powerup_store();
}

void Meta::generate_powerup_store() {
  DisplayObject* content = powerups_content();
  if (content == nullptr) return;
  const auto& offers = store.powerup_store_item_array;
  // The stored page counts from 1, the page given to page_window from 0. With a window from 4 to
  // 6, items 1 and 2 show offers 4 and 5, while items 3 and 4 come to indices 6 and 7 and are
  // hidden.
  const PageWindow window = page_window(offers.size(), kOffersPerPage, store.powerup_store_page - 1);
  for (size_t k = 1; k <= kOffersPerPage; ++k) {
    DisplayObject* item = content->find("gui_powerup_store_item" + std::to_string(k));
    if (item == nullptr) continue;
    const size_t index = window.first + k - 1;
    item->visible = index < window.end;
    if (!item->visible) continue;
    const StoreOffer& offer = offers[index];
    set_label(*item, "powerup_name", host_.return_lang_txt(offer.key));
    set_label(*item, "powerup_price", offer.price);
    set_label(*item, "powerup_description",
              host_.return_lang_txt("duration") + ": " + offer.duration + " " + host_.return_lang_txt("match"));
    // The shop id and the price are kept in the item's own labels, so powerup_store_item_buy can
    // read them from the item around the button without working out page and index.
    set_label(*item, "powerup_data_shop_id", offer.shop_id);
    set_label(*item, "powerup_data_price", offer.price);
    show_icon(*item, "gui_powerup_store_icon_holder", offer.key);
  }
  if (DisplayObject* prev = content->find("gui_powerup_store_page_prev")) prev->visible = window.previous_shown;
  if (DisplayObject* next = content->find("gui_powerup_store_page_next")) next->visible = window.next_shown;
}

void Meta::powerup_store_page_step(int step) {
  // The page is not checked against the list here. Its range rests on the page buttons, which are
  // visible only when the window reports a page on that side.
  store.powerup_store_page += step;
  generate_powerup_store();
}

void Meta::powerup_store_item_buy(const DisplayObject& button) {
  const DisplayObject* item = enclosing(button, "gui_powerup_store_item");
  if (item == nullptr) return;
  // The comparison uses the balance held by the game, so a price out of reach sends no call. A
  // price that is not a number ends in the same popup.
  if (!price_affordable(label_of(*item, "powerup_data_price"), host_.meta_coin())) {
    host_.pop_error(host_.return_lang_txt("not_enough_coins"));
    return;
  }
  powerup_store_buy_item(label_of(*item, "powerup_data_shop_id"));
}

void Meta::powerup_store_buy_item(std::string_view shop_id) {
  FormFields fields;
  fields.set("player_id", static_cast<long long>(host_.meta_user_id()));
  fields.set("shop_id", shop_id);
  // The overlay goes up before the send because both ways of taking it down come later: the
  // answer's handler, or the check after the call when nothing was sent and no answer will run.
  host_.show_login_loading(true);
  const bool sent = host_.meta_web_call(
      "shop_buy_powerup", std::move(fields),
      guarded_callback([this](const FormFields& answer) { powerup_store_buy_item_complete(answer); }));
  if (!sent) host_.show_login_loading(false);
}

void Meta::powerup_store_buy_item_complete(const FormFields& answer) {
  if (answer.number_or("ok", 0) == 1) {
    // The new balance is the one in the answer; if it has no coin field, the current balance is
    // written back unchanged.
    host_.change_my_local_coin(answer.number_or("coin", host_.meta_coin()));
    host_.pop_error(host_.return_lang_txt("bought_powerup"));
    // Going back to the inventory also sends a new request, which outdates any inventory answer
    // still on its way from before the purchase.
    open_my_powerups();
  } else {
    host_.pop_error(answer.value_or("error"));
  }
  // Reached after a purchase and after a refusal alike, so the overlay never outlasts the answer.
  host_.show_login_loading(false);
}

// The panel's buttons, by the touched control's name.
void Meta::powerup_store_click(const DisplayObject& released) {
  // Names are compared whole, so gui_powerup_store_item_buy is not taken for
  // gui_powerup_store_item_buy_more. A name outside this list does nothing.
  const std::string& name = released.name;
  if (name == "gui_my_powerups_button") {
    gui_my_powerups_button();
  } else if (name == "gui_my_powerups_exit_button") {
    gui_my_powerups_exit_button();
  } else if (name == "gui_powerup_store_item_buy_more") {
    if (const DisplayObject* row = enclosing(released, "gui_my_powerup_")) open_powerup_store(label_of(*row, "powerup_type"));
  } else if (name == "gui_powerup_store_open_button") {
    // Every kind's offers: the rows only lead to the kinds already owned.
    open_powerup_store("");
  } else if (name == "gui_powerup_store_exit_button") {
    // Leaving the store leads back to the inventory, not out of the panel.
    open_my_powerups();
  } else if (name == "gui_powerup_store_page_prev") {
    powerup_store_page_step(-1);
  } else if (name == "gui_powerup_store_page_next") {
    powerup_store_page_step(+1);
  } else if (name == "gui_powerup_store_item_buy") {
    powerup_store_item_buy(released);
  }
}

}  // namespace boomgrid
