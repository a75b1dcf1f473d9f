#pragma once
// The web service's log: one line per request and the service's own notices,
// in the format both servers share (common/log_line.h). Lines are formatted
// and handed to the sink in batches from a thread of the log's own, so a
// request never waits for a write to a terminal or file. The sink is injected
// so an embedding program (or a test) can route the lines; the default writes
// to standard error or to the log file, which reopen() opens afresh (after a
// rotation). Callers never pass secrets, passwords or request bodies.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/log_line.h"

namespace boomgrid::web {

// Receives finished lines in order, without line feed; called from the log's
// thread only. An empty sink means standard error (or the log file).
using LogSink = std::function<void(std::string_view line)>;

class RequestLog {
 public:
  explicit RequestLog(LogSink sink);
  ~RequestLog();  // delivers what is still pending
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // The format, and a file to append to instead of standard error (empty:
  // standard error). An error text when the file cannot be opened.
  [[nodiscard]] std::optional<std::string> configure(LogFormat format, const std::string& file);
  // Opens the log file again by its name, for log rotation; an error text
  // when that fails (the old file stays in use).
  [[nodiscard]] std::optional<std::string> reopen();

  // Thread-safe; the line reaches the sink within a tenth of a second.
  void write(std::string_view message) { write(LogLevel::info, message); }
  void write(LogLevel level, std::string_view message, std::string_view request_id = {});
  // For failures that repeat while a cause lasts (a database that is down):
  // the first of a text is written, the same text again within ten seconds
  // is only counted, and the count is written when those ten seconds end
  // (or at a flush); several such texts may be counted side by side.
  void write_repeating(LogLevel level, std::string_view message);
  // Returns once every line written so far has reached the sink.
  void flush();

 private:
  // A line waiting for the log's thread. Its request id and message are
  // kept in one text buffer beside the entries (here, where they begin and
  // how long they are), so that a request's line costs no allocation of its
  // own: the buffer and the list keep their room from batch to batch.
  struct Entry {
    std::chrono::system_clock::time_point time;
    LogLevel level;
    bool repeating;
    size_t at;          // in the batch's text: the request id, then the message
    size_t id_size;
    size_t message_size;
  };
  void add(LogLevel level, bool repeating, std::string_view message, std::string_view request_id);
  struct Repeat {
    LogLevel level = LogLevel::info;
    std::uint64_t unwritten = 0;
    std::chrono::steady_clock::time_point since;
  };

  void deliver_loop();
  void deliver(const std::vector<Entry>& batch, std::string_view batch_text, std::string& text);
  void summarise_repeats(std::string& text, bool forced);
  void emit(std::string& text, LogLevel level, std::string_view message, std::string_view request_id,
            std::chrono::system_clock::time_point time);

  LogSink sink_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  std::vector<Entry> pending_;
  std::string pending_text_;  // the request ids and messages of pending_
  std::uint64_t written_ = 0;
  std::uint64_t delivered_count_ = 0;
  bool flush_requested_ = false;
  bool stopping_ = false;
  LogFormat format_ = LogFormat::text;  // under mutex_
  std::mutex file_mutex_;               // held while writing, so a reopen never closes a file in use
  std::string file_name_;               // under file_mutex_
  std::FILE* file_ = nullptr;           // null: standard error; under file_mutex_
  LogFormat batch_format_ = LogFormat::text;  // the log thread's copy for the batch at hand
  std::map<std::string, Repeat> repeats_;  // by text; the log thread's own
  std::thread thread_;
};

}  // namespace boomgrid::web
