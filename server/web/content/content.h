#pragma once
// Everything the service serves that an operator edits as files: language
// texts, the client configuration, badges, store offers, the word list, the
// geo-IP table and the images. Loaded and checked once at start.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/web/content/geoip_table.h"

namespace boomgrid::web {

struct Badge {
  std::int64_t id = 0;
  std::string counter_name;
  std::int64_t threshold = 0;
  std::string image;  // key of images/badges/<key>.png
};

struct StoreOffer {
  std::int64_t shop_id = 0;
  std::string powerup_type;
  std::int64_t coin_price = 0;
  std::int64_t duration = 0;  // matches
};

struct Content {
  std::vector<std::string> languages;                              // in announced order
  std::map<std::string, std::map<std::string, std::string>> texts;  // language -> key -> text
  std::vector<std::pair<std::string, std::string>> client_config;  // in file order
  std::vector<Badge> badges;
  std::vector<StoreOffer> offers;
  std::vector<std::string> word_list;
  GeoIpTable geoip;
  std::map<std::string, std::string> badge_images;  // key -> PNG bytes
  std::map<std::string, std::string> flag_images;   // two-letter code -> PNG bytes

  [[nodiscard]] const StoreOffer* offer(std::int64_t shop_id) const;
  [[nodiscard]] std::optional<std::string> config_value(const std::string& key) const;
};

struct ContentLoad {
  std::optional<Content> content;
  std::string error;                 // why it failed, naming the file
  std::vector<std::string> notices;  // what was loaded, for the start-up log
};

[[nodiscard]] ContentLoad load_content(const std::string& assets_dir);

// Image keys and flag codes name files, so only these characters pass.
[[nodiscard]] bool is_image_key(std::string_view key);
[[nodiscard]] bool is_flag_code(std::string_view code);

}  // namespace boomgrid::web
