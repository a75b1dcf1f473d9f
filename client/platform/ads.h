#pragma once
// The banner-ad extension. This build has no ad network: TraceAds keeps the
// banner's state and writes every call to the trace, so the game's ad policy
// runs and can be checked exactly as it would against a real network.
#include <string>
#include <string_view>

#include "client/platform/trace.h"

namespace boomgrid {

class Ads {
 public:
  virtual ~Ads() = default;
  [[nodiscard]] virtual bool is_supported() const = 0;
  virtual void initialise(std::string_view android_unit_id, std::string_view ios_unit_id) = 0;
  // Asks for a banner at the top centre, placed (offset_x, offset_y) from there.
  virtual void request_banner(int offset_x, int offset_y) = 0;
  virtual void remove_banner() = 0;  // destroys it
  virtual void show_banner() = 0;    // unhides it
  virtual void hide_banner() = 0;
  [[nodiscard]] virtual bool has_banner() const = 0;
  [[nodiscard]] virtual bool is_shown() const = 0;  // exists and is not hidden
};

class TraceAds final : public Ads {
 public:
  explicit TraceAds(Trace trace) : trace_(std::move(trace)) {}

  [[nodiscard]] bool is_supported() const override { return true; }
  void initialise(std::string_view, std::string_view) override {
    trace_line(trace_, "Ads: initialised");
  }
  void request_banner(int offset_x, int offset_y) override {
    has_banner_ = true;
    trace_line(trace_, "Ads: banner requested at offset " + std::to_string(offset_x) + "," +
                           std::to_string(offset_y));
  }
  void remove_banner() override {
    has_banner_ = false;
    hidden_ = false;
    trace_line(trace_, "Ads: banner removed");
  }
  void show_banner() override {
    hidden_ = false;
    trace_line(trace_, "Ads: banner shown");
  }
  void hide_banner() override {
    hidden_ = true;
    trace_line(trace_, "Ads: banner hidden");
  }
  [[nodiscard]] bool has_banner() const override { return has_banner_; }
  [[nodiscard]] bool is_shown() const override { return has_banner_ && !hidden_; }

 private:
  Trace trace_;
  bool has_banner_ = false;
  bool hidden_ = false;
};

}  // namespace boomgrid
