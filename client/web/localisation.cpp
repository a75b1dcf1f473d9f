// Downloading the language texts on the first pass through setup: the list
// of languages first, then each language in the announced order, strictly
// one request at a time. A failed request goes to the host, which asks for it
// again after a growing delay with a line on the setup screen saying so.
#include "client/web/languages.h"
#include "common/form_fields.h"
#include "common/percent_codec.h"

namespace boomgrid {

void Languages::choose_language_from_store(std::string_view web_root) {
  selected_language.clear();
  if (auto stored = host_.read_quaxel_shared("selected_language"); stored && !stored->empty())
    selected_language = *stored;
  language_php_url = std::string(web_root) + "swflang/lang.php";
  language_data_counter = 0;
  language_data_total = 0;
  language_name_array.clear();
}

void Languages::start_language_download() { load_language_php(""); }

void Languages::load_language_php(std::string_view language) {
  std::string url = language_php_url + "?";
  if (!language.empty()) url += "lang=" + percent_encode(language) + "&";
  url += "rnd=" + std::to_string(host_.random_int(0, 100000));
  language_request = language;
  trace("Language request: " + url);
  (void)http_.get(url, guard_([this](HttpResult answer) { call_complete(answer); }));
}

void Languages::call_complete(const HttpResult& answer) {
  if (!answer.ok) {
    trace("Language request failed: " + (answer.error.empty() ? std::to_string(answer.status) : answer.error));
    host_.language_request_failed(language_request);
    return;
  }
  const std::optional<FormFields> fields = parse_form(answer.body);
  if (!fields) {
    trace("Language answer is not form fields");
    host_.language_request_failed(language_request);
    return;
  }
  const double announced = fields->number_or("langcnt", 0);
  if (announced > 0) {
    language_data_total = static_cast<int>(announced);
    language_name_array.clear();
    for (int i = 1; i <= language_data_total; ++i)
      language_name_array.push_back(fields->value_or("lang" + std::to_string(i)));
    language_data_counter = 1;
  } else if (language_data_counter == 0) {
    trace("Language list without languages");
    host_.language_request_failed(language_request);
    return;
  } else if (language_data_counter < 2 ||
             static_cast<size_t>(language_data_counter - 2) >= language_name_array.size()) {
    trace("Language answer that no request asked for");
    return;
  } else {
    const std::string& name = language_name_array[static_cast<size_t>(language_data_counter - 2)];
    auto& table = lang_tables[name];
    table.clear();
    for (const auto& [key, value] : fields->pairs()) table[key] = value;
    trace("Language loaded: " + name);
  }
  if (language_data_counter <= language_data_total) {
    const std::string next = language_name_array[static_cast<size_t>(language_data_counter - 1)];
    ++language_data_counter;
    load_language_php(next);
    return;
  }
  language_data_loaded = true;
  host_.language_loaded_start_the_game();
}

}  // namespace boomgrid
