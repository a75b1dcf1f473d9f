/*
 * Keeps decoded pictures by name, filled in two ways: load() reads a file from the images folder
 * on first request, and add_encoded() takes bytes fetched elsewhere. A failed load leaves an entry
 * with a null surface, so later requests do not go to the disk again. Generation numbers come from
 * one counter shared by all entries, so a replaced picture gets a number not used before.
 */
#include "client/platform/render/image_store.h"

#include <SDL_image.h>

#include "client/platform/render/picture_size.h"
#include "common/installed_paths.h"

namespace boomgrid {

namespace {

// Names come from layouts and code, but a path must still stay inside the folder.
bool safe_relative_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // Checks the parts between slashes: "ui/button" passes, "ui/../x" stops at "..". The loop also
  // runs with start at the end of the name, so "ui/" yields an empty last part and is refused.
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

bool is_address(std::string_view key) { return key.find("://") != std::string_view::npos; }

}  // namespace

std::string default_images_dir() { return installed_assets_dir() + "/images"; }

ImageStore::ImageStore(std::string images_dir, Trace trace)
    : images_dir_(std::move(images_dir)), trace_(std::move(trace)) {}

// The reference stays valid while other pictures are added, because unordered_map does not move
// its elements.
ImageStore::Entry& ImageStore::load(const std::string& image) {
  if (const auto it = entries_.find(image); it != entries_.end()) return it->second;
  // Made before the checks, so every early return below leaves a null entry behind as the memory
  // of the failure.
  Entry& entry = entries_[image];
  if (is_address(image)) return entry;  // only add_encoded fills those
  if (!safe_relative_name(image)) {
    trace_line(trace_, "image name refused: " + image);
    return entry;
  }
  const std::string path = images_dir_ + "/" + image + ".png";
  sdl::SurfacePtr raw(IMG_Load(path.c_str()));
  if (!raw) {
    trace_line(trace_, "image not found: " + path);
    return entry;
  }
  entry.surface = sdl::to_argb(raw.get());
  entry.generation = next_generation_++;
  return entry;
}

ImageInfo ImageStore::info(const std::string& image) {
  const SDL_Surface* s = load(image).surface.get();
  return s ? ImageInfo{s->w, s->h} : ImageInfo{};
}

SDL_Surface* ImageStore::surface(const std::string& image) { return load(image).surface.get(); }

// Never loads anything. 0 means there is no entry yet or no picture in it, since the counter
// starts at 1.
uint64_t ImageStore::generation(const std::string& image) const {
  const auto it = entries_.find(image);
  return it == entries_.end() ? 0 : it->second.generation;
}

// The size is read from the encoded bytes first, so an oversized picture is refused before memory
// is spent on its pixels. A side of 2048 passes, 2049 does not. A refusal leaves any picture
// already under the key in place.
bool ImageStore::add_encoded(const std::string& key, const std::string& bytes) {
  // The SDL stream below takes its length as an int.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  const auto size = encoded_picture_size(bytes);
  if (!size) {
    trace_line(trace_, "not a PNG or JPEG picture: " + key);
    return false;
  }
  if (size->first <= 0 || size->second <= 0 || size->first > max_side || size->second > max_side) {
    trace_line(trace_, "image too large: " + key);
    return false;
  }
  // Reads the bytes where they lie, without a copy, so they must last until decoding ends. The 1
  // passed to IMG_Load_RW makes it close the stream, also on failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  sdl::SurfacePtr raw(IMG_Load_RW(rw, 1));
  if (!raw) {
    trace_line(trace_, "image could not be decoded: " + key);
    return false;
  }
  return keep(key, std::move(raw));
}

// Measures the decoded picture itself, whatever the encoded size said. The entry is touched only
// after the conversion has worked.
bool ImageStore::keep(const std::string& key, sdl::SurfacePtr decoded) {
  if (decoded->w > max_side || decoded->h > max_side) {
    trace_line(trace_, "image too large: " + key);
    return false;
  }
  sdl::SurfacePtr argb = sdl::to_argb(decoded.get());
  if (!argb) return false;
  Entry& entry = entries_[key];
  entry.surface = std::move(argb);
  entry.generation = next_generation_++;
  return true;
}

}  // namespace boomgrid
