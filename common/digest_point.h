#pragma once
// The match digest as it travels: each client sends, as its own variable
// `pl<N>digest`, the digest of its match state at one agreed point of the
// shared clock, written "<point tms>:<16 lowercase hex digits>". The client
// writes it, the room server reads it to find a client whose match has gone
// its own way; both take the form from here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

inline constexpr std::string_view digest_variable_suffix = "digest";  // pl<N>digest
inline constexpr size_t digest_hex_length = 16;
// The longest value: 20 digits of a clock time, the colon and the digest.
inline constexpr size_t digest_value_max_length = 20 + 1 + digest_hex_length;

struct DigestPoint {
  int64_t point = 0;  // tms of the point
  std::string hex;    // digest_hex_length lowercase hex digits
  [[nodiscard]] bool operator==(const DigestPoint&) const = default;
};

[[nodiscard]] std::string digest_point_value(const DigestPoint& digest);
// nullopt unless the value is exactly "<whole number>:<16 lowercase hex>".
[[nodiscard]] std::optional<DigestPoint> read_digest_point(std::string_view value);

}  // namespace boomgrid
