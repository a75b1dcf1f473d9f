/*
 * Gathers log lines from many threads and lets one thread format and write them in batches.
 * Writers append to pending_ and pending_text_ under mutex_; deliver_loop swaps both out, formats
 * the entries and hands the lines to the sink, or writes them together under file_mutex_. Repeated
 * failures are folded into counts on the way. written_ and delivered_count_ tell flush when the
 * lines it waits for are out.
 */
#include "server/web/service/request_log.h"

namespace boomgrid::web {
namespace {

constexpr std::string_view program_name = "webd";
constexpr auto repeat_summary_period = std::chrono::seconds(10);

}  // namespace

// thread_ is the last member, so the others exist before deliver_loop runs.
RequestLog::RequestLog(LogSink sink) : sink_(std::move(sink)), thread_([this] { deliver_loop(); }) {}

RequestLog::~RequestLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // Joined before the file is closed, as the last batch may still be going into it.
  thread_.join();
  if (file_) std::fclose(file_);
}

std::optional<std::string> RequestLog::configure(LogFormat format, const std::string& file) {
  {
    std::lock_guard lock(mutex_);
    format_ = format;
  }
  std::lock_guard lock(file_mutex_);
  if (file == file_name_ && (file.empty() || file_)) return std::nullopt;
  std::FILE* opened = nullptr;
  if (!file.empty()) {
    // Opened before the old file is closed, so a failure leaves the output where it was.
    opened = std::fopen(file.c_str(), "a");
    if (!opened) return "cannot open the log file " + file;
  }
  if (file_) std::fclose(file_);
  file_ = opened;
  file_name_ = file;
  return std::nullopt;
}

std::optional<std::string> RequestLog::reopen() {
  std::lock_guard lock(file_mutex_);
  if (file_name_.empty()) return std::nullopt;
  std::FILE* opened = std::fopen(file_name_.c_str(), "a");
  if (!opened) return "cannot open the log file " + file_name_ + " again; writing on to the old one";
  if (file_) std::fclose(file_);
  file_ = opened;
  return std::nullopt;
}

void RequestLog::write(LogLevel level, std::string_view message, std::string_view request_id) {
  add(level, false, message, request_id);
}

void RequestLog::write_repeating(LogLevel level, std::string_view message) { add(level, true, message, {}); }

void RequestLog::add(LogLevel level, bool repeating, std::string_view message, std::string_view request_id) {
  const auto now = std::chrono::system_clock::now();
  std::lock_guard lock(mutex_);
  // The position is taken before the append. With 10 characters waiting, id "ab12" and message
  // "hello" give at 10 and sizes 4 and 5, and the text grows to 19. No wake-up is sent; the log
  // thread looks by itself every 100 ms.
  pending_.push_back(Entry{now, level, repeating, pending_text_.size(), request_id.size(), message.size()});
  pending_text_.append(request_id).append(message);
  ++written_;
}

void RequestLog::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = written_;
  flush_requested_ = true;
  wake_.notify_one();
  // Lines written later by others do not lengthen the wait, since the target was fixed above.
  delivered_.wait(lock, [&] { return delivered_count_ >= target; });
}

void RequestLog::emit(std::string& text, LogLevel level, std::string_view message, std::string_view request_id,
                      std::chrono::system_clock::time_point time) {
  const LogRecord record{time, level, program_name, request_id, message};
  if (sink_) {
    // The sink gets each line at once; `text` stays empty, so deliver_loop writes nothing itself.
    sink_(format_log_line(batch_format_, record));
    return;
  }
  append_log_line(text, batch_format_, record);
  text.push_back('\n');
}

void RequestLog::summarise_repeats(std::string& text, bool forced) {
  const auto now = std::chrono::steady_clock::now();
  for (auto it = repeats_.begin(); it != repeats_.end();) {
    Repeat& repeat = it->second;
    const bool over = now - repeat.since >= repeat_summary_period;
    // A text first seen at 0 s and again at 3 s and 7 s gives "came 2 more times" at about 10 s. A
    // flush writes the count early but leaves the window open.
    if ((over || forced) && repeat.unwritten > 0) {
      emit(text, repeat.level, "the message came " + std::to_string(repeat.unwritten) + " more times: " + it->first,
           {}, std::chrono::system_clock::now());
      repeat.unwritten = 0;
    }
    // After its window the text is written in full again when it comes back.
    it = over ? repeats_.erase(it) : std::next(it);
  }
}

void RequestLog::deliver(const std::vector<Entry>& batch, std::string_view batch_text, std::string& text) {
  for (const Entry& entry : batch) {
    const std::string_view request_id = batch_text.substr(entry.at, entry.id_size);
    const std::string_view message = batch_text.substr(entry.at + entry.id_size, entry.message_size);
    if (entry.repeating) {
      auto [it, first] = repeats_.try_emplace(std::string(message));
      if (!first) {
        ++it->second.unwritten;
        continue;
      }
      it->second.level = entry.level;
      it->second.since = std::chrono::steady_clock::now();
    }
    emit(text, entry.level, message, request_id, entry.time);
  }
}

void RequestLog::deliver_loop() {
  constexpr auto period = std::chrono::milliseconds(100);
  std::vector<Entry> batch;
  std::string batch_text;
  std::string text;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, period, [&] { return stopping_ || flush_requested_; });
    const bool forced = flush_requested_ || stopping_;
    flush_requested_ = false;
    // The cleared buffers go back in exchange and keep their capacity. written_ is read under the
    // same lock, so upto ends exactly with this batch.
    batch.swap(pending_);
    batch_text.swap(pending_text_);
    const std::uint64_t upto = written_;
    const bool stop = stopping_;
    batch_format_ = format_;
    lock.unlock();
    text.clear();
    deliver(batch, batch_text, text);
    summarise_repeats(text, forced);
    if (!text.empty()) {
      std::lock_guard file_lock(file_mutex_);
      std::FILE* out = file_ ? file_ : stderr;
      std::fwrite(text.data(), 1, text.size(), out);
      std::fflush(out);
    }
    batch.clear();
    batch_text.clear();
    lock.lock();
    delivered_count_ = upto;
    delivered_.notify_all();
    // Lines added while the lock was released get one more round before the thread ends.
    if (stop && pending_.empty()) return;
  }
}

}  // namespace boomgrid::web
