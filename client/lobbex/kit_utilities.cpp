/*
 * Carries out the kit's helpers for text replacement, chat encoding, random numbers and drawing
 * order. The random numbers and the "bg" object come from the host, so draws follow the game's
 * seeded source and sorting acts on the current screen.
 */
#include "client/lobbex/kit_utilities.h"

#include "client/lobbex/kit.h"
#include "common/percent_codec.h"

namespace boomgrid {
namespace {

// "&" and "=" are escaped too: left bare they would split the chat text into
// variables of the message that carries it, and the text after them would be lost.
constexpr std::string_view chat_kept_characters = "-_.!~*'();/?:@+$,#";
// Shorter than the set kept when encoding: escapes of - _ . ! ~ * ' ( ) are decoded, while "%2C"
// stays as it is.
constexpr std::string_view chat_kept_escapes = ";/?:@+$,#";

}  // namespace

// An empty search text would match at the same place forever, hence the early return. Replaced
// text is not searched again: "aaa" with "aa" to "b" gives "ba".
std::string lobbex_replace_all(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    const size_t found = text.find(find, start);
    if (found == std::string_view::npos) break;
    out.append(text.substr(start, found - start));
    out.append(replacement);
    start = found + find.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string encode_chat_text(std::string_view text) { return percent_encode_keeping(text, chat_kept_characters); }

std::string decode_chat_text(std::string_view text) { return percent_decode_keeping(text, chat_kept_escapes); }

// Both ends are included, and min must not exceed max. For 1 to 6, a fraction of 0.5 gives
// floor(3.0) + 1 = 4.
int64_t Kit::lobbex_random_number(int64_t min, int64_t max) {
  const auto drawn =
      static_cast<int64_t>(std::floor(host_.random_fraction() * static_cast<double>(1 + max - min))) + min;
  return std::min(drawn, max);  // a fraction rounded up to 1 must not step past max
}

// Sorts by the key, y when none is named, and gives smaller keys lower child indices in "bg". A
// key other than x or y is read from the object's data texts, and counts as 0 when missing.
void Kit::lobbex_apply_depth(const std::vector<DisplayObject*>& objects, std::string_view key) {
  const std::string name = key.empty() ? "y" : std::string(key);
  const auto key_of = [&name](const DisplayObject* object) -> double {
    if (name == "y") return object->y;
    if (name == "x") return object->x;
    auto it = object->data.find(name);
    return it == object->data.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
  };
  const std::vector<DisplayObject*> sorted = lobbex_qsort_depth_calculation(objects, key_of);
  DisplayObject* bg = host_.find_on_screen("bg");
  for (size_t i = 0; i < sorted.size(); ++i) {
    DisplayObject* object = sorted[i];
    // A child index only has meaning within its parent, so objects outside "bg" are traced and
    // skipped. A skipped object still uses up its position: if the second of three is skipped, the
    // others go to 0 and 2.
    if (bg == nullptr || object == nullptr || object->parent() != bg) {
      trace("Depth setup error: " + (object != nullptr ? object->name : std::string("(none)")));
      continue;
    }
    bg->set_child_index(*object, i);
  }
}

}  // namespace boomgrid
