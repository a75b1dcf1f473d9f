/*
 * Turns IPv4 text into numbers and finds the range that holds an address. assign establishes what
 * lookup relies on: ranges sorted by start, with none overlapping, so a binary search leaves a
 * single candidate.
 */
#include "server/web/content/geoip_table.h"

#include <algorithm>
#include <charconv>

namespace boomgrid::web {

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  std::uint32_t value = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    unsigned octet = 0;
    auto [next, ec] = std::from_chars(p, end, octet);
    // from_chars takes no sign or space for an unsigned value. The length check refuses padded
    // parts such as 0001.
    if (ec != std::errc() || next == p || next - p > 3 || octet > 255) return std::nullopt;
    value = (value << 8) | octet;
    p = next;
  }
  if (p != end) return std::nullopt;
  return value;
}

std::optional<std::string> GeoIpTable::assign(std::vector<GeoRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const GeoRange& a, const GeoRange& b) { return a.from < b.from; });
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].from > ranges[i].to) return "a range ends before it starts";
    // Both ends belong to a range, so sharing one address is an overlap. After sorting, comparing
    // neighbours is enough.
    if (i > 0 && ranges[i].from <= ranges[i - 1].to) return "two ranges overlap";
  }
  // Reached only when every range passed; on an error the previous table stays.
  ranges_ = std::move(ranges);
  return std::nullopt;
}

std::string GeoIpTable::lookup(std::string_view address) const {
  constexpr std::string_view mapped = "::ffff:";
  if (address.starts_with(mapped)) address.remove_prefix(mapped.size());
  const auto ip = parse_ipv4(address);
  if (!ip) return "";
  // Finds the first range starting after the address; only the one before it can match. With
  // ranges 10 to 20 and 30 to 40, 25 gets the candidate 10 to 20, lies past its end and has no
  // code.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), *ip,
                                [](std::uint32_t value, const GeoRange& r) { return value < r.from; });
  if (after == ranges_.begin()) return "";
  const GeoRange& candidate = *std::prev(after);
  return *ip <= candidate.to ? candidate.code : "";
}

}  // namespace boomgrid::web
