#include "client/platform/curl_multi.h"

#include <unistd.h>

namespace boomgrid {

namespace {

// curl_global_init must run once per process before any other curl call and
// is not safe to race with other threads on older libcurl. This guard is the
// one piece of process-wide state in the platform layer; it holds no data
// that differs between event loops.
void init_curl_once() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

}  // namespace

// One socket that curl asked us to watch. asio owns a duplicate of curl's
// descriptor, so closing ours never closes curl's.
struct CurlMulti::Watch {
  Watch(asio::io_context& io, curl_socket_t s) : socket(s), descriptor(io, ::dup(s)) {}
  curl_socket_t socket;
  asio::posix::stream_descriptor descriptor;
  int wanted = 0;  // CURL_POLL_IN / OUT / INOUT
  bool reading = false;
  bool writing = false;
  bool removed = false;
};

CurlMulti::CurlMulti(asio::io_context& io, std::function<void()> on_transfer_done)
    : io_(io), on_transfer_done_(std::move(on_transfer_done)), timer_(io) {
  init_curl_once();
  multi_ = curl_multi_init();
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::on_socket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::on_timer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti() {
  for (auto& [easy, done] : transfers_) curl_multi_remove_handle(multi_, easy);
  transfers_.clear();
  for (auto& [s, watch] : watches_) {
    watch->removed = true;
    asio::error_code ignored;
    watch->descriptor.close(ignored);
  }
  watches_.clear();
  timer_.cancel();
  curl_multi_cleanup(multi_);
}

bool CurlMulti::add(CURL* easy, Done done) {
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
  transfers_[easy] = std::move(done);
  return true;
}

void CurlMulti::remove(CURL* easy) {
  if (transfers_.erase(easy) == 0) return;
  curl_multi_remove_handle(multi_, easy);
}

int CurlMulti::on_socket(CURL*, curl_socket_t s, int what, void* self, void*) {
  static_cast<CurlMulti*>(self)->watch_socket(s, what);
  return 0;
}

int CurlMulti::on_timer(CURLM*, long timeout_ms, void* self) {
  auto* multi = static_cast<CurlMulti*>(self);
  if (timeout_ms < 0) {
    multi->timer_.cancel();
    return 0;
  }
  // Even a zero time-out goes through the io_context: curl forbids calling
  // back into the multi handle from inside this callback.
  multi->timer_.expires_after(std::chrono::milliseconds(timeout_ms));
  multi->timer_.async_wait([multi](const asio::error_code& ec) {
    if (ec) return;
    multi->socket_action(CURL_SOCKET_TIMEOUT, 0);
  });
  return 0;
}

void CurlMulti::watch_socket(curl_socket_t s, int what) {
  auto it = watches_.find(s);
  if (what == CURL_POLL_REMOVE) {
    if (it == watches_.end()) return;
    it->second->removed = true;
    asio::error_code ignored;
    it->second->descriptor.close(ignored);
    watches_.erase(it);
    return;
  }
  if (it == watches_.end()) it = watches_.emplace(s, std::make_shared<Watch>(io_, s)).first;
  it->second->wanted = what;
  arm(it->second);
}

// Waits for each direction curl wants, once at a time; after every readiness
// curl is told, and the wait is renewed while curl still wants it.
void CurlMulti::arm(const std::shared_ptr<Watch>& watch) {
  if ((watch->wanted & CURL_POLL_IN) && !watch->reading) {
    watch->reading = true;
    watch->descriptor.async_wait(asio::posix::descriptor_base::wait_read,
                                 [this, watch](const asio::error_code& ec) {
                                   watch->reading = false;
                                   if (ec || watch->removed) return;
                                   socket_action(watch->socket, CURL_CSELECT_IN);
                                   if (!watch->removed) arm(watch);
                                 });
  }
  if ((watch->wanted & CURL_POLL_OUT) && !watch->writing) {
    watch->writing = true;
    watch->descriptor.async_wait(asio::posix::descriptor_base::wait_write,
                                 [this, watch](const asio::error_code& ec) {
                                   watch->writing = false;
                                   if (ec || watch->removed) return;
                                   socket_action(watch->socket, CURL_CSELECT_OUT);
                                   if (!watch->removed) arm(watch);
                                 });
  }
}

void CurlMulti::socket_action(curl_socket_t s, int event_mask) {
  int running = 0;
  curl_multi_socket_action(multi_, s, event_mask, &running);
  finish_done_transfers();
}

void CurlMulti::finish_done_transfers() {
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    const CURLcode result = msg->data.result;
    curl_multi_remove_handle(multi_, easy);
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) continue;
    Done done = std::move(it->second);
    transfers_.erase(it);
    if (on_transfer_done_) on_transfer_done_();
    if (done) done(result);
  }
}

}  // namespace boomgrid
