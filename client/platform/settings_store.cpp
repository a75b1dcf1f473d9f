#include "client/platform/settings_store.h"

#include <nlohmann/json.hpp>

#include "client/platform/durable_file.h"
#include "client/platform/secret_box.h"

namespace boomgrid {

SettingsStore::SettingsStore(std::filesystem::path data_dir, std::string_view name)
    : plain_path_(data_dir / (std::string(name) + ".json")),
      sealed_path_(data_dir / (std::string(name) + ".password")),
      key_path_(data_dir / (std::string(name) + ".key")) {}

SettingsStore SettingsStore::open(const std::filesystem::path& data_dir, std::string_view name) {
  SettingsStore store(data_dir, name);
  remove_stale_temporaries(store.plain_path_);
  remove_stale_temporaries(store.sealed_path_);
  store.load();
  return store;
}

void SettingsStore::load() {
  const ReadResult file = read_whole_file(plain_path_);
  if (file.status == ReadStatus::missing) return;
  if (file.status == ReadStatus::unreadable) {
    readable_ = false;
    return;
  }
  const auto json = nlohmann::json::parse(file.bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    readable_ = false;
    return;
  }
  for (const auto& [key, value] : json.items()) {
    // Only texts are ever written; anything else was not written by us.
    if (value.is_string()) values_[key] = value.get<std::string>();
  }
}

std::optional<std::string> SettingsStore::read(std::string_view key) const {
  if (!readable_) return std::string();
  if (key == kPasswordKey) return read_password();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SettingsStore::read_password() const {
  const ReadResult sealed = read_whole_file(sealed_path_);
  if (sealed.status == ReadStatus::missing) {
    auto legacy = values_.find(kPasswordKey);
    if (legacy == values_.end()) return std::nullopt;
    return legacy->second;
  }
  if (sealed.status == ReadStatus::unreadable) return std::string();
  // Without its key, or altered, the sealed value cannot be read: the same
  // outcome as an unreadable store.
  auto box = SecretBox::open_key_file(key_path_);
  if (!box) return std::string();
  return box->open(sealed.bytes).value_or(std::string());
}

bool SettingsStore::write(std::string_view key, std::string_view value) {
  if (!move_plain_password()) return false;
  if (key == kPasswordKey) return write_password(value);
  auto previous = values_.find(key);
  std::optional<std::string> old_value;
  if (previous != values_.end()) old_value = previous->second;
  values_[std::string(key)] = std::string(value);
  if (write_plain()) return true;
  // Keep memory in step with the file that is still on disk.
  if (old_value) {
    values_[std::string(key)] = *old_value;
  } else {
    values_.erase(std::string(key));
  }
  return false;
}

bool SettingsStore::write_password(std::string_view value) {
  auto box = SecretBox::open_key_file(key_path_);
  if (!box) return false;
  return write_file_durably(sealed_path_, box->seal(value));
}

// A plain password from an older installation is sealed first and only then
// dropped from the plain file, so a crash in between loses nothing. A sealed
// value that already exists is newer and wins.
bool SettingsStore::move_plain_password() {
  auto legacy = values_.find(kPasswordKey);
  if (legacy == values_.end()) return true;
  if (read_whole_file(sealed_path_).status == ReadStatus::missing &&
      !write_password(legacy->second)) {
    return false;
  }
  const std::string kept = legacy->second;
  values_.erase(legacy);
  if (write_plain()) return true;
  values_[std::string(kPasswordKey)] = kept;
  return false;
}

bool SettingsStore::write_plain() {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  // Invalid UTF-8 in a typed text is replaced rather than failing the write.
  return write_file_durably(plain_path_,
                            json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace boomgrid
