// Showing chat lines: on room_wait they go to the room's chat list; anywhere
// else they become the newest of the three fading lines over the arena.
// The lines are kept as fields and drawn into `chat_box_holder` when the
// screen shows one.
#include <algorithm>

#include "client/lobbex/kit.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/text_field.h"

namespace boomgrid {
namespace {

constexpr std::string_view connection_lost_text = "Connection lost. Please refresh the game to play.";

unsigned chat_kind_color(int kind) {
  switch (kind) {
    case 2: return 0xFFB366;
    case 3: return 0x66FF66;
    case 4: return 0x2B95FF;
    case 5: return 0x2BFF2B;
    default: return 0xFFFFFF;
  }
}

// Sizes a background bar to the text width + 5, whatever kind of object it is.
void size_bar(DisplayObject& bar, float width) {
  if (auto* shape = dynamic_cast<Shape*>(&bar)) {
    shape->w = width;
    return;
  }
  const Rect bounds = bar.local_bounds();
  if (bounds.w > 0) bar.scale_x = width / bounds.w;
}

}  // namespace

void Kit::lobbex_ingame_process_new_chat(std::string_view text, int kind, std::string_view /*extra*/, int sender) {
  trace("Kit chat (" + std::to_string(kind) + ", " + std::to_string(sender) + "): " + std::string(text));
  if (host_.lobbex_on_room_wait()) {
    rw_current_chat_color = rw_current_chat_color == 1 ? 2 : 1;
    rw_chat_box_array.emplace_back(text);
    if (rw_chat_box_array.size() >= rw_chat_box_line_limit) rw_chat_box_array.erase(rw_chat_box_array.begin());
    game_.rw_update_chat_box_text();
    return;
  }
  if (text == connection_lost_text && kind == 4 && sender == -1)
    host_.pop_error(host_.return_lang_txt("connection_lost"));
  auto& lines = chat_show_lines;
  const int shown = std::clamp(total_chat_line, 1, static_cast<int>(lines.size()));
  for (int n = shown; n >= 1; --n) {
    if (!lines[n - 1].text.empty() && n + 1 <= shown) lines[n] = lines[n - 1];
  }
  lines[0] = KitChatLine{std::string(text), chat_kind_color(kind), platform_.clock.now_ms() + lx_chat_line_lifetime};
  lx_draw_chat_lines();
}

void Kit::expire_chat() {
  const int64_t now = platform_.clock.now_ms();
  bool changed = false;
  for (KitChatLine& line : chat_show_lines) {
    if (line.expiry < now && (!line.text.empty() || line.expiry != 0)) {
      line = KitChatLine{};
      changed = true;
    }
  }
  if (changed) lx_draw_chat_lines();
}

void Kit::lx_draw_chat_lines() {
  DisplayObject* holder = host_.find_on_screen("chat_box_holder");
  if (holder == nullptr) return;
  for (size_t i = 0; i < chat_show_lines.size(); ++i) {
    const KitChatLine& line = chat_show_lines[i];
    const std::string number = std::to_string(i + 1);
    auto* field = dynamic_cast<TextField*>(holder->find("chat_show_" + number));
    DisplayObject* bar = holder->find("chat_bg_" + number);
    if (field != nullptr) {
      field->set_text(line.text);
      field->format.color = line.color;
    }
    if (bar == nullptr) continue;
    bar->visible = !line.text.empty();
    if (bar->visible && field != nullptr) size_bar(*bar, field->text_width() + 5);
  }
}

}  // namespace boomgrid
