/*
 * Gets pictures by address with one request at a time for each address. The first caller starts
 * the request, later ones join its list in waiting_, and arrived() answers them together. A
 * failure is not remembered here, so a later fetch asks again.
 */
#include "client/platform/render/http_image_loader.h"

#include "client/platform/http_client.h"

namespace boomgrid {

HttpImageLoader::HttpImageLoader(ImageCatalog& catalog, Fetch fetch) : catalog_(catalog), fetch_(std::move(fetch)) {}

HttpImageLoader::HttpImageLoader(ImageCatalog& catalog, HttpClient& http)
    : HttpImageLoader(catalog, [&http](const std::string& url, std::function<void(bool, std::string)> done) {
        http.get(url, [done = std::move(done)](HttpResult result) { done(result.ok, std::move(result.body)); });
      }) {}

void HttpImageLoader::fetch(const std::string& url, std::function<void(bool ok)> done) {
  // For a picture already in the catalog, done runs inside this call.
  if (catalog_.info(url).w > 0) {
    if (done) done(true);
    return;
  }
  auto& waiters = waiting_[url];
  waiters.push_back(std::move(done));
  if (waiters.size() > 1) return;  // already asked
  // Expires with the loader, so the answer can check it before touching this.
  const std::weak_ptr<int> alive = alive_;
  fetch_(url, [this, alive, url](bool ok, std::string body) {
    if (alive.expired()) return;
    arrived(url, ok, body);
  });
}

void HttpImageLoader::arrived(const std::string& url, bool ok, const std::string& body) {
  const bool decoded = ok && catalog_.add_encoded(url, body);
  const auto it = waiting_.find(url);
  if (it == waiting_.end()) return;
  // The list is moved out and its entry erased before any callback runs, so a callback may fetch
  // the same address again and start a new request.
  const auto waiters = std::move(it->second);
  waiting_.erase(it);
  for (const auto& done : waiters) {
    if (done) done(decoded);
  }
}

}  // namespace boomgrid
