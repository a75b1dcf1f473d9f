// Loading the chat word list: the JSON array this game serves as
// "wordfilter.json", or the kit's plain nested-list form. A list that cannot
// be loaded leaves the one there was (empty at first): no filtering, no retry.
#include <nlohmann/json.hpp>

#include "client/lobbex/kit.h"
#include "client/lobbex/kit_utilities.h"

namespace boomgrid {
namespace {

// The texts of a nested list, flattened in order.
void collect_texts(const std::vector<NestedList>& items, std::vector<std::string>& out) {
  for (const NestedList& item : items) {
    if (item.is_text()) {
      out.push_back(item.text());
    } else {
      collect_texts(item.items(), out);
    }
  }
}

}  // namespace

void Kit::lobbex_load_bad_word_filter_json(std::string_view address) {
  platform_.http.get(address, guarded_callback([this](HttpResult answer) {
    if (!answer.ok) return lx_load_bad_word_filter_error(answer.error);
    lx_load_bad_word_filter_complete_json(answer);
  }));
}

void Kit::lx_load_bad_word_filter_complete_json(const HttpResult& answer) {
  const nlohmann::json parsed = nlohmann::json::parse(answer.body, nullptr, false);
  if (!parsed.is_array()) return lx_load_bad_word_filter_error("the word list is not a JSON array");
  std::vector<std::string> words;
  for (const nlohmann::json& entry : parsed) {
    if (entry.is_string()) {
      words.push_back(entry.get<std::string>());
    } else {
      trace("Kit: word list entry skipped: not a text");
    }
  }
  lobbex_set_bad_word_array(std::move(words));
  trace("Kit: word list loaded, " + std::to_string(lx_bad_word_array.size()) + " entries");
}

void Kit::lx_load_bad_word_filter_error(std::string_view error) {
  trace("Kit: word list not loaded: " + std::string(error));
}

void Kit::lobbex_load_bad_word_filter(std::string_view address) {
  platform_.http.get(address, guarded_callback([this](HttpResult answer) {
    if (!answer.ok) return lx_load_bad_word_filter_error(answer.error);
    std::vector<std::string> words;
    collect_texts(lobbex_string_to_array_unescaped(answer.body), words);
    lobbex_set_bad_word_array(std::move(words));
  }));
}

}  // namespace boomgrid
