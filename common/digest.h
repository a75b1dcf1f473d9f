#pragma once
// SHA-1 and MD5 digests in lowercase hexadecimal, the form every signature on
// the wire uses. The text is taken byte for byte.
#include <array>
#include <string>
#include <string_view>

struct evp_md_st;
struct evp_md_ctx_st;

namespace boomgrid {

[[nodiscard]] std::string sha1_hex(std::string_view text);
[[nodiscard]] std::string md5_hex(std::string_view text);

// MD5 for a hot path: the digest and its context are looked up and made once,
// so each digest costs no allocation and no lookup. One per owner; not for
// several threads at once.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  // The lowercase hexadecimal MD5 of first + second.
  [[nodiscard]] std::array<char, 32> hex(std::string_view first, std::string_view second);

 private:
  evp_md_st* kind_;
  evp_md_ctx_st* context_;
};

}  // namespace boomgrid
