#pragma once
// Which configured room servers are alive: a thread of its own asks each of
// them for its status every room_server_probe_ms, and the room-server list
// file (xml2/room_servers.xml) names only those that answered within
// room_server_fresh_ms. A dead server so leaves the list after about that
// long instead of costing every player a wait for its prompt, and comes back
// with its first answer. Every server counts as alive at start, before its
// first answer is due.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/web/service/request_log.h"
#include "server/web/service/web_settings.h"

namespace boomgrid::web {

class RoomServerWatch {
 public:
  RoomServerWatch(const WebSettings& settings, RequestLog& log);
  ~RoomServerWatch();
  RoomServerWatch(const RoomServerWatch&) = delete;
  RoomServerWatch& operator=(const RoomServerWatch&) = delete;

  // The list file's text as of the last round; thread-safe.
  [[nodiscard]] std::shared_ptr<const std::string> list_xml() const;

 private:
  using Steady = std::chrono::steady_clock;
  void loop();
  void probe_round();

  std::vector<RoomServerAddress> servers_;
  std::chrono::milliseconds probe_period_;
  std::chrono::milliseconds fresh_for_;
  std::chrono::milliseconds answer_timeout_;
  RequestLog& log_;
  std::vector<Steady::time_point> last_answer_;  // the watch thread's own
  std::vector<bool> listed_;                     // the watch thread's own
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::shared_ptr<const std::string> xml_;  // under mutex_
  std::thread thread_;
};

}  // namespace boomgrid::web
