#pragma once
// The usage-analytics extension. No analytics service exists for this
// build: TraceAnalytics records sessions and events in the trace only. The
// application key is never written out.
#include <string>
#include <string_view>

#include "client/platform/trace.h"

namespace boomgrid {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void start_session(std::string_view application_key) = 0;
  virtual void end_session() = 0;
  virtual void log_event(std::string_view name) = 0;
  [[nodiscard]] virtual bool in_session() const = 0;
};

class TraceAnalytics final : public Analytics {
 public:
  explicit TraceAnalytics(Trace trace) : trace_(std::move(trace)) {}

  void start_session(std::string_view) override {
    in_session_ = true;
    trace_line(trace_, "Analytics: session started");
  }
  void end_session() override {
    in_session_ = false;
    trace_line(trace_, "Analytics: session ended");
  }
  void log_event(std::string_view name) override {
    trace_line(trace_, "Analytics: event " + std::string(name));
  }
  [[nodiscard]] bool in_session() const override { return in_session_; }

 private:
  Trace trace_;
  bool in_session_ = false;
};

}  // namespace boomgrid
