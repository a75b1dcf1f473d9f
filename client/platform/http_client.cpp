/*
 * Runs HTTP requests as curl transfers on the event loop and reports each result through a
 * callback. A request lives in requests_ under its id from start() until completion, a delayed
 * failure or cancel() takes it out. Each of these looks the id up first and gives up when it is
 * gone, so a callback runs at most once. Callbacks come from the loop and not from within start(),
 * so the caller has the id by then.
 */
#include "client/platform/http_client.h"

#include <curl/curl.h>

#include "client/platform/curl_multi.h"

namespace boomgrid {

// Owns everything curl points into during a transfer: the body to send, the header list, the error
// buffer and the object itself as write target. It must stay at one address, which the unique_ptr
// in the map ensures.
struct HttpClient::Request {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string post_body;  // curl reads it in place: must outlive the transfer
  std::string body;
  bool too_large = false;
  size_t max_body_bytes = 0;
  char error[CURL_ERROR_SIZE] = {};
  HttpCallback callback;

  // curl's write callback: collects the answer, aborts past the size limit.
  static size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<Request*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the stored body never exceeds the limit: with a limit of 1000
    // and 900 bytes held, a block of 200 is refused whole, while one of 100 still fits.
    if (request->body.size() + bytes > request->max_body_bytes) {
      request->too_large = true;
      // Taking fewer bytes than offered makes curl abort the transfer with a write error; the flag
      // keeps the real reason for finish().
      return 0;
    }
    request->body.append(data, bytes);
    return bytes;
  }

  ~Request() {
    // The handle goes before the header list it refers to.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

HttpClient::HttpClient(EventLoop& loop, HttpOptions options)
    : loop_(loop), options_(std::move(options)) {}

HttpClient::~HttpClient() {
  // Detaches the handles from the shared curl driver before the map frees them; these requests end
  // without a callback.
  for (auto& [id, request] : requests_) loop_.curl().remove(request->easy);
}

HttpClient::RequestId HttpClient::get(std::string_view url, HttpCallback callback) {
  return start(url, nullptr, std::move(callback));
}

HttpClient::RequestId HttpClient::post_form(std::string_view url, std::string body,
                                            HttpCallback callback) {
  return start(url, &body, std::move(callback));
}

bool HttpClient::cancel(RequestId id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return false;
  loop_.curl().remove(it->second->easy);
  // Destroys the callback along with the request, so a cancelled request reports nothing.
  requests_.erase(it);
  return true;
}

HttpClient::RequestId HttpClient::start(std::string_view url, std::string* post_body,
                                        HttpCallback callback) {
  const RequestId id = next_id_++;
  auto request = std::make_unique<Request>();
  request->callback = std::move(callback);
  request->max_body_bytes = options_.max_body_bytes;
  request->easy = curl_easy_init();
  Request& r = *request;
  // Stored before the setup, because fail_later() finds the callback through the id. The reference
  // r stays valid, since only the pointer moved.
  requests_.emplace(id, std::move(request));
  if (!r.easy) {
    fail_later(id, "cannot create an HTTP request");
    return id;
  }

  // A string_view need not be null-terminated. Curl copies the URL, so this local may end with the
  // function.
  const std::string url_text(url);
  CURL* easy = r.easy;
  curl_easy_setopt(easy, CURLOPT_URL, url_text.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps a redirect from leading to another scheme, such as file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options_.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options_.max_redirects));
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.timeout_ms);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, options_.verify_tls ? 1L : 0L);
  // The value 2 makes curl check that the certificate was issued for the requested host name.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, options_.verify_tls ? 2L : 0L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.error);
  if (post_body) {
    // Moved into the request first, because curl keeps only a pointer to the POST data. The
    // explicit size lets the body contain null bytes.
    r.post_body = std::move(*post_body);
    r.headers = curl_slist_append(r.headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r.headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.post_body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.post_body.size()));
  }

  const bool added = loop_.curl().add(easy, [this, id](CURLcode result) { finish(id, result); });
  if (!added) fail_later(id, "cannot start the HTTP request");
  return id;
}

void HttpClient::finish(RequestId id, int curl_result) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  // Taken out of the map before the callback runs, so a cancel() of this id from inside it finds
  // nothing and returns false.
  std::unique_ptr<Request> request = std::move(it->second);
  requests_.erase(it);

  HttpResult result;
  curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &result.status);
  result.body = std::move(request->body);
  const auto code = static_cast<CURLcode>(curl_result);
  // The size limit is tested first, since curl's own code for that case would only say that
  // writing failed.
  if (request->too_large) {
    result.error = "answer larger than " + std::to_string(options_.max_body_bytes) + " bytes";
  } else if (code != CURLE_OK) {
    // Curl's buffer holds the more specific message but may be empty; the general text for the
    // code then fills in.
    result.error = request->error[0] ? request->error : curl_easy_strerror(code);
  } else if (result.status < 200 || result.status > 299) {
    // The body stays in the result, so a caller can still read the page sent with a 404.
    result.error = "HTTP status " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  HttpCallback callback = std::move(request->callback);
  request.reset();
  // Last: the callback may destroy this client.
  if (callback) loop_.guarded("HTTP callback", [&] { callback(std::move(result)); });
}

void HttpClient::fail_later(RequestId id, std::string error) {
  loop_.post([this, alive = std::weak_ptr<int>(alive_), id, error = std::move(error)] {
    // The client may be destroyed before the loop gets here. The weak pointer is a captured copy,
    // so it can be tested without touching the client.
    if (alive.expired()) return;
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    HttpCallback callback = std::move(it->second->callback);
    requests_.erase(it);
    HttpResult result;
    result.error = error;
    if (callback) callback(std::move(result));
  });
}

}  // namespace boomgrid
