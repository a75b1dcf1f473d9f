#pragma once
// The per-application key-value store ("quaxel_shared_obj"): texts under
// fixed keys, one JSON object in <data_dir>/<name>.json. Every write is made
// durable before write() returns.
//
// Reading tells three outcomes apart: the stored text, a key never written
// (nullopt), and a store that cannot be read at all, which reads as the empty
// text for every key for the rest of the run (readable() is then false). A
// write to an unreadable store starts a fresh file, so the next run reads
// what this run wrote.
//
// The `password` key never goes into the plain file: it is sealed with
// SecretBox into <name>.password under the key file <name>.key. A plain
// `password` left in the JSON by an older installation is still read, and is
// moved into the sealed file on the next write.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

class SettingsStore {
 public:
  static constexpr std::string_view kPasswordKey = "password";

  // Never fails: a store that cannot be read comes back unreadable.
  [[nodiscard]] static SettingsStore open(const std::filesystem::path& data_dir,
                                          std::string_view name);

  [[nodiscard]] std::optional<std::string> read(std::string_view key) const;
  // True once the value is on disk; false leaves the previous file intact.
  [[nodiscard]] bool write(std::string_view key, std::string_view value);
  [[nodiscard]] bool readable() const { return readable_; }

  [[nodiscard]] const std::filesystem::path& plain_path() const { return plain_path_; }
  [[nodiscard]] const std::filesystem::path& sealed_path() const { return sealed_path_; }
  [[nodiscard]] const std::filesystem::path& key_path() const { return key_path_; }

 private:
  SettingsStore(std::filesystem::path data_dir, std::string_view name);
  void load();
  [[nodiscard]] std::optional<std::string> read_password() const;
  [[nodiscard]] bool write_password(std::string_view value);
  [[nodiscard]] bool write_plain();
  [[nodiscard]] bool move_plain_password();

  std::filesystem::path plain_path_;
  std::filesystem::path sealed_path_;
  std::filesystem::path key_path_;
  std::map<std::string, std::string, std::less<>> values_;
  bool readable_ = true;
};

}  // namespace boomgrid
