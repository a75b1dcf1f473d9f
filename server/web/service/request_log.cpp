#include "server/web/service/request_log.h"

#include <chrono>
#include <cstdio>

namespace boomgrid::web {

RequestLog::RequestLog(LogSink sink) : sink_(std::move(sink)), thread_([this] { deliver_loop(); }) {}

RequestLog::~RequestLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void RequestLog::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  pending_.emplace_back(line);
  ++written_;
}

void RequestLog::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = written_;
  flush_requested_ = true;
  wake_.notify_one();
  delivered_.wait(lock, [&] { return delivered_count_ >= target; });
}

void RequestLog::deliver_loop() {
  constexpr auto period = std::chrono::milliseconds(100);
  std::vector<std::string> batch;
  std::string text;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, period, [&] { return stopping_ || flush_requested_; });
    flush_requested_ = false;
    batch.swap(pending_);
    const std::uint64_t upto = written_;
    const bool stop = stopping_;
    lock.unlock();
    if (sink_) {
      for (const auto& line : batch) sink_(line);
    } else if (!batch.empty()) {
      text.clear();
      for (const auto& line : batch) text.append(line).push_back('\n');
      std::fwrite(text.data(), 1, text.size(), stderr);
    }
    batch.clear();
    lock.lock();
    delivered_count_ = upto;
    delivered_.notify_all();
    if (stop && pending_.empty()) return;
  }
}

}  // namespace boomgrid::web
