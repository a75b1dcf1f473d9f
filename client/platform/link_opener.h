#pragma once
// Opens an external address (the store page, the more-games page) in the
// user's browser.
#include <string>
#include <string_view>
#include <vector>

#include "client/platform/trace.h"

namespace boomgrid {

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // True when the address was handed to a browser launcher. Only http and
  // https addresses are ever opened.
  virtual bool open(std::string_view url) = 0;
};

// Accepts http:// and https:// addresses without blanks or control
// characters, which are all a launcher could misread.
[[nodiscard]] bool is_openable_link(std::string_view url);

// Records addresses instead of opening them (tests, headless runs).
class RecordingLinkOpener final : public LinkOpener {
 public:
  explicit RecordingLinkOpener(Trace trace = {}) : trace_(std::move(trace)) {}
  bool open(std::string_view url) override {
    if (!is_openable_link(url)) return false;
    opened_.emplace_back(url);
    trace_line(trace_, "Link opened: " + std::string(url));
    return true;
  }
  [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

 private:
  Trace trace_;
  std::vector<std::string> opened_;
};

}  // namespace boomgrid
