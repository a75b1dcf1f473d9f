/*
 * Keeps a table of named settings, each with a function that checks and writes a value and an
 * optional one that shows it. The registration methods fill the table through add(), and the
 * modifiers change the entry added last. File lines and environment values both go through set(),
 * which finds the entry by name and runs its check. The fields are held by reference, so they must
 * outlive the reader's use. Later values overwrite earlier ones, so the order of the apply calls
 * decides which source wins.
 */
#include "common/settings_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace boomgrid {
namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
  // isspace is undefined for negative char values, hence the cast. A carriage return counts as
  // blank, so files with CRLF line ends read the same.
  auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string capitals(std::string_view text) {
  std::string out;
  for (char ch : text) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  return out;
}

std::string decimal_text(double value) {
  char digits[32];
  // to_chars writes the shortest digits that read back as the same double and no terminating zero,
  // so the string is built from the written range.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return ec == std::errc{} ? std::string(digits, end) : std::string("?");
}

}  // namespace

EnvironmentLookup process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // Unset and empty differ: an empty variable gives "", which is applied like any other value
    // and which a number setting refuses.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<long long> read_whole_number(std::string_view text) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "12x" stops at the x and is refused, as are a leading
  // plus, blanks and values beyond long long.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

SettingsReader::SettingsReader(std::string_view program) : program_(program) {}

// The returned reference holds only until the next setting is added, since the vector may move its
// entries. Program "web" and name "port" give BOOMGRID_WEB_PORT; an empty program gives
// BOOMGRID_PORT.
SettingsReader::Setting& SettingsReader::add(std::string_view name, Apply apply, Show show) {
  std::string environment = "BOOMGRID_";
  if (!program_.empty()) environment += capitals(program_) + "_";
  environment += capitals(name);
  settings_.push_back(Setting{std::string(name), std::move(environment), {}, false, std::move(apply), std::move(show)});
  return settings_.back();
}

SettingsReader& SettingsReader::text(std::string_view name, std::string& field) {
  add(
      name,
      [&field](std::string_view value) -> std::optional<std::string> {
        field = value;
        return std::nullopt;
      },
      [&field] { return field; });
  return *this;
}

SettingsReader& SettingsReader::decimal(std::string_view name, double& field, double lowest, double highest) {
  Apply apply = [&field, lowest, highest](std::string_view value) -> std::optional<std::string> {
    double number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The range tests are negated so that NaN, which from_chars can read, fails them and is
    // refused. The field is written only after every check has passed.
    if (value.empty() || ec != std::errc{} || end != value.data() + value.size() || !(number >= lowest) ||
        !(number <= highest))
      return "expects a number from " + decimal_text(lowest) + " to " + decimal_text(highest);
    field = number;
    return std::nullopt;
  };
  add(name, std::move(apply), [&field] { return decimal_text(field); });
  return *this;
}

SettingsReader& SettingsReader::flag(std::string_view name, bool& field) {
  Apply apply = [&field](std::string_view value) -> std::optional<std::string> {
    // The spelling is exact: "TRUE" or "yes" is refused and leaves the field as it was.
    if (value == "1" || value == "true" || value == "on") {
      field = true;
    } else if (value == "0" || value == "false" || value == "off") {
      field = false;
    } else {
      return "expects true or false";
    }
    return std::nullopt;
  };
  add(name, std::move(apply), [&field] { return std::string(field ? "true" : "false"); });
  return *this;
}

SettingsReader& SettingsReader::custom(std::string_view name, Apply apply, Show show) {
  add(name, std::move(apply), std::move(show));
  return *this;
}

SettingsReader& SettingsReader::named_in_environment(std::string_view variable) {
  // Replaces the name that add() built. A setting must have been added before, because back() on
  // an empty table is undefined.
  settings_.back().environment = variable;
  return *this;
}

SettingsReader& SettingsReader::also_named_in_environment(std::string_view older_variable) {
  settings_.back().older_environment.emplace_back(older_variable);
  return *this;
}

SettingsReader& SettingsReader::secret() {
  settings_.back().secret = true;
  return *this;
}

std::vector<std::string> SettingsReader::names() const {
  std::vector<std::string> out;
  for (const Setting& setting : settings_) out.push_back(setting.name);
  return out;
}

const SettingsReader::Setting* SettingsReader::find(std::string_view name) const {
  // With duplicate names the first entry is found. The pointer goes stale when another setting is
  // added.
  auto found = std::find_if(settings_.begin(), settings_.end(), [&](const Setting& s) { return s.name == name; });
  return found == settings_.end() ? nullptr : &*found;
}

// Const although it changes settings: the table stays as it is, and the values live in the fields
// that the apply functions refer to.
std::optional<std::string> SettingsReader::set(std::string_view name, std::string_view value) const {
  const Setting* setting = find(name);
  if (setting == nullptr) return "unknown setting '" + std::string(name) + "'";
  if (std::optional<std::string> expected = setting->apply(value))
    return "bad value for '" + std::string(name) + "': " + *expected;
  return std::nullopt;
}

// Lines before the first mistake stay applied; nothing is rolled back.
std::optional<std::string> SettingsReader::apply_text(std::string_view text) const {
  int line_number = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = trim(text.substr(0, lf));
    // Without a line feed the whole rest was the last line, and removing it ends the loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    // Counted before blank and comment lines are skipped, so that errors give the line's real
    // place in the file, from 1.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    // The first = splits, so "a = b=c" sets a to "b=c". A # after the value is part of the value.
    size_t eq = line.find('=');
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (eq == std::string_view::npos) return where + "expected name = value";
    if (std::optional<std::string> error = set(trim(line.substr(0, eq)), trim(line.substr(eq + 1))))
      return where + *error;
  }
  return std::nullopt;
}

std::optional<std::string> SettingsReader::apply_file(const std::string& path) const {
  std::ifstream file(path);
  if (!file) return "cannot read the settings file " + path;
  std::stringstream text;
  // An empty file inserts nothing and sets the fail bit of text, but str() still gives "", which
  // applies no setting.
  text << file.rdbuf();
  if (std::optional<std::string> error = apply_text(text.str())) return path + ": " + *error;
  return std::nullopt;
}

std::optional<std::string> SettingsReader::apply_environment(const EnvironmentLookup& lookup) const {
  if (!lookup) return std::nullopt;
  for (const Setting& setting : settings_) {
    // The current name goes last, so its value overwrites those of the older names. Each value
    // found is checked, so a bad one under an older name still stops the run.
    std::vector<std::string> variables = setting.older_environment;
    variables.push_back(setting.environment);
    for (const std::string& variable : variables) {
      std::optional<std::string> value = lookup(variable);
      if (!value) continue;
      if (std::optional<std::string> error = set(setting.name, trim(*value))) return variable + ": " + *error;
    }
  }
  return std::nullopt;
}

}  // namespace boomgrid
