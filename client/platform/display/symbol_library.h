#pragma once
// The symbol library: every screen and clip class the game creates by name
// ("errorpopup_lib", "lobbex_room_item", "screen_login_screen"...), read from
// the JSON files of assets/layouts/ (format: LAYOUT_FORMAT.md). A symbol
// lists its looks and its named children (shapes, bitmaps, texts, buttons,
// instances of other symbols) with the looks in which each child is present.
// Everything is checked when it is loaded, so create() cannot fail on a
// symbol that loaded.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display_object.h"

namespace boomgrid {

class ImageCatalog;
class TextMetrics;
struct SymbolDef;

class SymbolLibrary {
 public:
  // The catalog and metrics (either may be null) are handed to the bitmaps
  // and text fields it creates, so they measure right before reaching a stage.
  explicit SymbolLibrary(ImageCatalog* images = nullptr, TextMetrics* metrics = nullptr);
  ~SymbolLibrary();

  // Reads every *.json file in the folder (in name order), then checks that
  // every instance names a known symbol and no symbol contains itself; the
  // first error is returned as text ("file: symbol 'x': ...").
  [[nodiscard]] std::optional<std::string> load_folder(const std::string& folder);
  // One file's text; references to other symbols are checked by check_references().
  [[nodiscard]] std::optional<std::string> load_text(const std::string& json_text, const std::string& source_name);
  [[nodiscard]] std::optional<std::string> check_references() const;
  [[nodiscard]] bool has(std::string_view symbol) const;
  [[nodiscard]] std::vector<std::string> symbol_names() const;
  // A fresh instance, named `instance_name` (or the symbol's name); nullptr when unknown.
  [[nodiscard]] DisplayPtr create(std::string_view symbol, std::string instance_name = {}) const;

 private:
  ImageCatalog* images_;
  TextMetrics* metrics_;
  std::map<std::string, std::shared_ptr<const SymbolDef>, std::less<>> definitions_;
};

}  // namespace boomgrid
