#pragma once
// One reader of settings for every program: defaults are the fields as the
// program made them, then "name = value" lines of a settings file ("#" starts
// a comment line), then environment variables, each setting checked against
// its range. A reader is built over one settings object, whose fields it sets
// through the references it holds; it keeps no state of its own beyond the
// table, so several programs (and tests) in one process each build their own.
//
// Environment names: BOOMGRID_ + the reader's program word + the setting in
// capitals (BOOMGRID_ROOM_MAX_ROOMS), or one name given for the setting when
// it is shared between programs (BOOMGRID_HASH_SALT). Older names can be kept
// readable beside the current one; the current one wins when both are set.
//
// Error texts name the setting and what it expects, never the value: values
// may be secrets.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boomgrid {

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
[[nodiscard]] EnvironmentLookup process_environment();

// A whole number of the text, nothing else around it.
[[nodiscard]] std::optional<long long> read_whole_number(std::string_view text);

class SettingsReader {
 public:
  // Sets the value; gives what the setting expects when the value does not fit.
  using Apply = std::function<std::optional<std::string>(std::string_view value)>;
  // The setting's current value as text, for help listings.
  using Show = std::function<std::string()>;

  struct Setting {
    std::string name;
    std::string environment;
    std::vector<std::string> older_environment;  // still read, overridden by `environment`
    bool secret = false;                         // never shown
    Apply apply;
    Show show;
  };

  // `program` is the word of this program's environment names ("ROOM", "WEB"),
  // or "" when its settings are named BOOMGRID_<NAME>.
  explicit SettingsReader(std::string_view program);

  SettingsReader& text(std::string_view name, std::string& field);
  SettingsReader& decimal(std::string_view name, double& field, double lowest, double highest);
  SettingsReader& flag(std::string_view name, bool& field);
  SettingsReader& custom(std::string_view name, Apply apply, Show show = {});
  template <class Integer>
  SettingsReader& integer(std::string_view name, Integer& field, long long lowest, long long highest);

  // Modifiers of the setting added last.
  SettingsReader& named_in_environment(std::string_view variable);
  SettingsReader& also_named_in_environment(std::string_view older_variable);
  SettingsReader& secret();

  [[nodiscard]] const std::vector<Setting>& settings() const { return settings_; }
  [[nodiscard]] std::vector<std::string> names() const;
  [[nodiscard]] const Setting* find(std::string_view name) const;

  // Each gives an error text, or nullopt when everything applied; each stops
  // at the first mistake.
  [[nodiscard]] std::optional<std::string> set(std::string_view name, std::string_view value) const;
  [[nodiscard]] std::optional<std::string> apply_text(std::string_view text) const;
  [[nodiscard]] std::optional<std::string> apply_file(const std::string& path) const;
  [[nodiscard]] std::optional<std::string> apply_environment(const EnvironmentLookup& lookup) const;

 private:
  Setting& add(std::string_view name, Apply apply, Show show);

  std::string program_;
  std::vector<Setting> settings_;
};

template <class Integer>
SettingsReader& SettingsReader::integer(std::string_view name, Integer& field, long long lowest, long long highest) {
  Apply apply = [&field, lowest, highest](std::string_view value) -> std::optional<std::string> {
    std::optional<long long> number = read_whole_number(value);
    if (!number || *number < lowest || *number > highest)
      return "expects a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    field = static_cast<Integer>(*number);
    return std::nullopt;
  };
  add(name, std::move(apply), [&field] { return std::to_string(field); });
  return *this;
}

}  // namespace boomgrid
