#pragma once
// Names of a game's fields mapped to their printed values, so the
// automation's `get FIELD` and `expect FIELD VALUE` can read any field that
// a subsystem registers. Getters read the live field; the groups never move,
// so a getter may keep a reference to its field.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/platform/printable.h"

namespace boomgrid {

class FieldRegistry {
 public:
  using Getter = std::function<std::string()>;

  // A later registration of the same name replaces the earlier one.
  void add(std::string name, Getter getter) { getters_[std::move(name)] = std::move(getter); }

  // Registers a field read through printable().
  template <class T>
  void add_field(std::string name, const T& field) {
    add(std::move(name), [&field] { return printable(field); });
  }

  // The printed value, or nullopt when no field of that name is registered.
  [[nodiscard]] std::optional<std::string> print(std::string_view name) const {
    auto it = getters_.find(name);
    if (it == getters_.end()) return std::nullopt;
    return it->second();
  }

  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, getter] : getters_) out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, Getter, std::less<>> getters_;
};

}  // namespace boomgrid
