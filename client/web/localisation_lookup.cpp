// Looking up texts in the chosen language. Without a table for it (none
// chosen yet, or a name the service did not announce) a field keeps its
// layout text and a look-up gives "".
#include "client/platform/display/text_field.h"
#include "client/web/languages.h"
#include "client/web/localisation_text.h"

namespace boomgrid {
namespace {

const std::string* find_text(const LanguageFields& fields, std::string_view key, bool& has_table) {
  auto table = fields.lang_tables.find(fields.selected_language);
  has_table = table != fields.lang_tables.end();
  if (!has_table) return nullptr;
  auto text = table->second.find(key);
  return text == table->second.end() ? nullptr : &text->second;
}

}  // namespace

void Languages::fetch_lang_txt(std::string_view key, TextField& field) const {
  bool has_table = false;
  const std::string* text = find_text(*this, key, has_table);
  field.touch_enabled = false;
  if (text == nullptr) {
    trace(std::string(has_table ? " fetch_lang_txt missing key " : " fetch_lang_txt error ") + std::string(key));
    return;
  }
  field.set_text(decode_language_text(*text));
}

std::string Languages::return_lang_txt(std::string_view key) const {
  bool has_table = false;
  const std::string* text = find_text(*this, key, has_table);
  if (text == nullptr) {
    trace(std::string(has_table ? " return_lang_txt missing key " : " return_lang_txt error ") + std::string(key));
    return {};
  }
  return decode_language_text(*text);
}

void Languages::fetch_lang_txt_into(DisplayObject& scope, std::string_view path, std::string_view key) const {
  auto* field = dynamic_cast<TextField*>(scope.find_path(path));
  if (field == nullptr) {
    trace("No text field " + std::string(path) + " for " + std::string(key));
    return;
  }
  fetch_lang_txt(key, *field);
}

}  // namespace boomgrid
