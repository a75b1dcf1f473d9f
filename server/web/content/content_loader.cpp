/*
 * Reads the operator's asset folder into one Content, checking the JSON files as they are read.
 * load_content runs the loaders in turn on the same Content; the first failed check throws a
 * ContentError, which ends the load and becomes its error text. A caller therefore gets either a
 * complete Content or an error, not a partly filled one. Images are treated more leniently: a
 * missing folder or an unsuitable file name is passed over without an error.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "server/web/content/content.h"
#include "server/web/content/game_catalog.h"

namespace boomgrid::web {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A content file failed its check; the message names the file.
struct ContentError {
  std::string message;
};

std::optional<std::string> read_file(const fs::path& path) {
  // Binary mode keeps PNG bytes unchanged on platforms that translate line ends in text mode.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Throws ContentError both for an unreadable file and for bad JSON, so the loaders only check the
// shape of what they get.
json read_json(const fs::path& path) {
  auto text = read_file(path);
  if (!text) throw ContentError{"cannot read " + path.string()};
  // With exceptions switched off, a syntax error gives a discarded value, which the next line
  // turns into a message with the path.
  json value = json::parse(*text, nullptr, false);
  if (value.is_discarded()) throw ContentError{path.string() + " is not valid JSON"};
  return value;
}

std::int64_t integer_member(const json& object, const char* name, const fs::path& file) {
  // contains is false for anything but an object, so a bare number or text in the list ends in
  // this message too. A value written as 5.0 is a floating-point number and is refused.
  if (!object.contains(name) || !object[name].is_number_integer())
    throw ContentError{file.string() + ": every entry needs a whole number \"" + name + "\""};
  return object[name].get<std::int64_t>();
}

std::string text_member(const json& object, const char* name, const fs::path& file) {
  if (!object.contains(name) || !object[name].is_string())
    throw ContentError{file.string() + ": every entry needs a text \"" + name + "\""};
  return object[name].get<std::string>();
}

// The name becomes part of a file name in load_languages, so allowing letters only keeps dots and
// path separators out of it.
bool is_language_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// languages.json decides which languages exist: an entry "English" makes English.json in the same
// folder required, and a text file that is not listed is not read.
void load_languages(const fs::path& dir, Content& content) {
  const fs::path list_file = dir / "languages.json";
  const json list = read_json(list_file);
  if (!list.is_array() || list.empty()) throw ContentError{list_file.string() + " must be a non-empty array"};
  for (const auto& entry : list) {
    if (!entry.is_string() || !is_language_name(entry.get<std::string>()))
      throw ContentError{list_file.string() + ": language names are words of letters"};
    const std::string name = entry.get<std::string>();
    const fs::path file = dir / (name + ".json");
    const json texts = read_json(file);
    if (!texts.is_object()) throw ContentError{file.string() + " must be an object of key to text"};
    // Indexing creates the table even when the file holds no texts, so each listed language has an
    // entry in texts.
    auto& table = content.texts[name];
    for (const auto& [key, text] : texts.items()) {
      if (!text.is_string()) throw ContentError{file.string() + ": the value of " + key + " is not a text"};
      table[key] = text.get<std::string>();
    }
    content.languages.push_back(name);
  }
}

void load_client_config(const fs::path& file, Content& content) {
  // ordered_json keeps the file's order: the answer lists the keys as the operator wrote them.
  auto text = read_file(file);
  if (!text) throw ContentError{"cannot read " + file.string()};
  const auto config = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (config.is_discarded() || !config.is_object())
    throw ContentError{file.string() + " must be a JSON object of key to value"};
  // Values end up as text: a string is taken without its quotes, anything else as its JSON form,
  // so 30 becomes "30" and true becomes "true".
  for (const auto& [key, value] : config.items())
    content.client_config.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
}

void load_badges(const fs::path& file, Content& content) {
  const json list = read_json(file);
  if (!list.is_array()) throw ContentError{file.string() + " must be an array"};
  std::set<std::int64_t> ids;
  for (const auto& entry : list) {
    // Braced initialisers are evaluated from left to right, so with several members missing the
    // message names the first one in this order. The order must also match the fields of Badge.
    Badge badge{integer_member(entry, "id", file), text_member(entry, "counter_name", file),
                integer_member(entry, "threshold", file), text_member(entry, "image", file)};
    // insert reports false in second when the id is already there, so one call both records the id
    // and finds a duplicate.
    if (badge.id <= 0 || !ids.insert(badge.id).second)
      throw ContentError{file.string() + ": badge ids are positive and unique"};
    // The counter must be one from the game catalog, since no client sends any other name.
    if (!is_badge_counter(badge.counter_name))
      throw ContentError{file.string() + ": unknown counter " + badge.counter_name};
    if (badge.threshold <= 0) throw ContentError{file.string() + ": thresholds are positive"};
    if (!is_image_key(badge.image)) throw ContentError{file.string() + ": bad image key " + badge.image};
    content.badges.push_back(std::move(badge));
  }
}

void load_offers(const fs::path& file, Content& content) {
  const json list = read_json(file);
  if (!list.is_array()) throw ContentError{file.string() + " must be an array"};
  std::set<std::int64_t> ids;
  for (const auto& entry : list) {
    // The values must stand in the field order of StoreOffer: coin_price and duration have the
    // same type, so the compiler would not notice a swap.
    StoreOffer offer{integer_member(entry, "shop_id", file), text_member(entry, "powerup_type", file),
                     integer_member(entry, "coin_price", file), integer_member(entry, "duration", file)};
    if (offer.shop_id <= 0 || !ids.insert(offer.shop_id).second)
      throw ContentError{file.string() + ": shop ids are positive and unique"};
    // powerup_rank gives -1 for a type that is not in the catalog; 0 is the valid rank of the
    // first type.
    if (powerup_rank(offer.powerup_type) < 0)
      throw ContentError{file.string() + ": unknown power-up type " + offer.powerup_type};
    if (offer.coin_price <= 0 || offer.duration <= 0)
      throw ContentError{file.string() + ": prices and durations are positive"};
    content.offers.push_back(std::move(offer));
  }
}

// Words are kept as written and in file order. An empty array is accepted and leaves the list
// empty.
void load_word_list(const fs::path& file, Content& content) {
  const json list = read_json(file);
  if (!list.is_array()) throw ContentError{file.string() + " must be an array of texts"};
  for (const auto& word : list) {
    if (!word.is_string()) throw ContentError{file.string() + " must be an array of texts"};
    content.word_list.push_back(word.get<std::string>());
  }
}

void load_geoip(const fs::path& file, Content& content) {
  const json list = read_json(file);
  if (!list.is_array()) throw ContentError{file.string() + " must be an array"};
  // Collected first and handed over together, because overlaps can only be judged with all the
  // ranges known.
  std::vector<GeoRange> ranges;
  for (const auto& entry : list) {
    auto from = parse_ipv4(text_member(entry, "from", file));
    auto to = parse_ipv4(text_member(entry, "to", file));
    const std::string code = text_member(entry, "code", file);
    if (!from || !to) throw ContentError{file.string() + ": from and to are IPv4 addresses"};
    if (!is_flag_code(code)) throw ContentError{file.string() + ": codes are two lower-case letters"};
    ranges.push_back({*from, *to, code});
  }
  // assign sorts, so the file may list its ranges in any order. Its error text knows nothing of
  // the file, hence the prefix.
  if (auto error = content.geoip.assign(std::move(ranges))) throw ContentError{file.string() + ": " + *error};
}

// PNG files of a folder by name; a folder that does not exist yet gives none.
std::map<std::string, std::string> load_images(const fs::path& dir, bool (*valid_name)(std::string_view)) {
  std::map<std::string, std::string> images;
  // The error_code overloads report a failure here instead of throwing, so a missing folder does
  // not end the load.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return images;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // The comparison is case-sensitive: a file ending in .PNG is passed over.
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    const std::string key = entry.path().stem().string();
    // stem drops only the last extension, so gold.png has the key gold, while gold.v2.png leaves
    // gold.v2, which is_image_key refuses for its dot.
    if (!valid_name(key)) continue;
    if (auto bytes = read_file(entry.path())) images.emplace(key, std::move(*bytes));
  }
  return images;
}

}  // namespace

// Accepts 1 to 64 characters. It checks both the keys named in badges.json and the names of the
// badge files, so the two follow one rule.
bool is_image_key(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool is_flag_code(std::string_view code) {
  return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

// The pointer leads into offers, so it is valid only while this Content lives and its offers are
// not changed. Null means no such shop_id.
const StoreOffer* Content::offer(std::int64_t shop_id) const {
  for (const auto& o : offers)
    if (o.shop_id == shop_id) return &o;
  return nullptr;
}

// Searches in file order, as client_config is a list kept for its order rather than a map. The
// result is a copy.
std::optional<std::string> Content::config_value(const std::string& key) const {
  for (const auto& [k, v] : client_config)
    if (k == key) return v;
  return std::nullopt;
}

ContentLoad load_content(const std::string& assets_dir) {
  ContentLoad load;
  const fs::path root(assets_dir);
  try {
    // Filled as a local and moved into load only after the last step, so load.content stays empty
    // whenever a loader throws.
    Content content;
    load_languages(root / "lang", content);
    load_client_config(root / "content" / "client_config.json", content);
    load_badges(root / "content" / "badges.json", content);
    load_offers(root / "content" / "store.json", content);
    load_word_list(root / "content" / "wordfilter.json", content);
    load_geoip(root / "content" / "geoip.json", content);
    content.badge_images = load_images(root / "images" / "badges", &is_image_key);
    content.flag_images = load_images(root / "images" / "flags", &is_flag_code);
    // The sizes must be read before content is moved away below.
    load.notices.push_back("content from " + root.string() + ": " + std::to_string(content.languages.size()) +
                           " languages, " + std::to_string(content.client_config.size()) + " configuration keys, " +
                           std::to_string(content.badges.size()) + " badges, " +
                           std::to_string(content.offers.size()) + " store offers, " +
                           std::to_string(content.word_list.size()) + " filtered words, " +
                           std::to_string(content.geoip.size()) + " address ranges, " +
                           std::to_string(content.badge_images.size()) + " badge images, " +
                           std::to_string(content.flag_images.size()) + " flags");
    load.content = std::move(content);
  } catch (const ContentError& e) {
    // ContentError does not derive from std::exception, so it needs this handler of its own.
    load.error = e.message;
  } catch (const std::exception& e) {
    // Catches what the library calls throw, such as filesystem errors or a failed allocation.
    load.error = std::string("content: ") + e.what();
  }
  return load;
}

}  // namespace boomgrid::web
