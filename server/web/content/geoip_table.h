#pragma once
// Country codes by IPv4 address range, from a table the operator provides.
// No outside service is asked: an address outside every range has no code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid::web {

struct GeoRange {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::string code;  // two lower-case letters
};

[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view text);

class GeoIpTable {
 public:
  GeoIpTable() = default;
  // Sorts the ranges; gives an error text when two overlap or one is reversed.
  [[nodiscard]] std::optional<std::string> assign(std::vector<GeoRange> ranges);
  // Accepts IPv4 text and IPv4-mapped IPv6 ("::ffff:a.b.c.d"); "" when unknown.
  [[nodiscard]] std::string lookup(std::string_view address) const;
  [[nodiscard]] size_t size() const { return ranges_.size(); }

 private:
  std::vector<GeoRange> ranges_;
};

}  // namespace boomgrid::web
