/*
 * Shows a picture found by its address, fitted into a box when one is given. On a stage load()
 * starts the fetch at once. Off stage it waits for on_added_to_stage(), because the catalog and
 * the loader are reached through the stage. When the catalog already has the picture, or the stage
 * has no loader, the callback runs inside start_fetch() instead of after a fetch.
 */
#include <algorithm>

#include "controls.h"
#include "renderer.h"
#include "stage.h"

namespace boomgrid {

void ImageHolder::load(std::string url, std::function<void(bool ok)> done) {
  unload();
  url_ = std::move(url);
  done_ = std::move(done);
  // A new token expires the weak one held by an earlier fetch, so its late answer is dropped.
  load_token_ = std::make_shared<int>(0);
  if (stage()) {
    start_fetch();
  } else {
    pending_ = true;
  }
}

void ImageHolder::unload() {
  url_.clear();
  loaded_ = false;
  pending_ = false;
  done_ = nullptr;
  load_token_.reset();
}

void ImageHolder::on_added_to_stage() {
  if (pending_) start_fetch();
}

void ImageHolder::start_fetch() {
  pending_ = false;
  Stage* s = stage();
  if (!s) return;
  const auto finish = [this](bool ok) {
    loaded_ = ok;
    if (done_) {
      // Moved out before the call, so that a callback which starts another load() keeps the new
      // done_.
      const auto done = std::move(done_);
      done_ = nullptr;
      done(ok);
    }
  };
  if (s->images().info(url_).w > 0) {
    finish(true);
    return;
  }
  RemoteImageLoader* loader = s->remote_images();
  if (!loader) {
    finish(false);
    return;
  }
  const std::weak_ptr<DisplayObject> self = weak_from_this();
  const std::weak_ptr<int> token = load_token_;
  loader->fetch(url_, [self, token, finish](bool ok) {
    const auto alive = self.lock();
    if (!alive || token.expired()) return;  // unloaded, reloaded or gone meanwhile
    finish(ok);
  });
}

Rect ImageHolder::picture_rect() const {
  Stage* s = stage();
  if (!s) return {};
  const ImageInfo info = s->images().info(url_);
  if (info.w <= 0 || info.h <= 0) return {};
  const auto iw = static_cast<float>(info.w), ih = static_cast<float>(info.h);
  if (w <= 0 || h <= 0) return {0, 0, iw, ih};
  // The smaller ratio keeps the proportions: a 200x100 picture in a 50x50 box gives min(0.25, 0.5)
  // and is drawn 50x25.
  const float fit = std::min(w / iw, h / ih);
  return {0, 0, iw * fit, ih * fit};
}

Rect ImageHolder::local_bounds() const {
  if (w > 0 && h > 0) return {0, 0, w, h};
  return loaded_ ? picture_rect() : Rect{};
}

void ImageHolder::draw_self(Renderer& renderer, const DrawState& state) const {
  if (!loaded_) return;
  const Rect r = picture_rect();
  if (r.empty()) return;
  renderer.draw_image(url_, r, state, true);
}

}  // namespace boomgrid
