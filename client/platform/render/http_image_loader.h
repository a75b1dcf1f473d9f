#pragma once
// Fetches pictures by address (badge images, flags) and hands them to the
// image catalog under that address. Requests for an address already in
// flight wait for the same answer; a loader that is destroyed calls nothing
// afterwards.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/platform/display/renderer.h"

namespace boomgrid {

class HttpClient;

class HttpImageLoader : public RemoteImageLoader {
 public:
  // How the bytes are fetched: `done(ok, body)` once, later, on the loop.
  using Fetch = std::function<void(const std::string& url, std::function<void(bool ok, std::string body)> done)>;

  HttpImageLoader(ImageCatalog& catalog, Fetch fetch);
  // Through the client's HTTP GET; `http` must outlive the loader.
  HttpImageLoader(ImageCatalog& catalog, HttpClient& http);

  void fetch(const std::string& url, std::function<void(bool ok)> done) override;
  [[nodiscard]] size_t in_flight() const { return waiting_.size(); }

 private:
  void arrived(const std::string& url, bool ok, const std::string& body);

  ImageCatalog& catalog_;
  Fetch fetch_;
  std::map<std::string, std::vector<std::function<void(bool)>>> waiting_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace boomgrid
