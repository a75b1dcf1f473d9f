// Downloading the language texts on the first pass through setup: the list
// of languages first, then each language in the announced order, strictly
// one request at a time. A failure stops the sequence and leaves the setup
// screen up, without a message.
#include "client/shell/game_root.h"
#include "common/percent_codec.h"

namespace boomgrid {

// Puts the download back to its starting state. With the counter at 0, call_complete takes the
// next answer for the language list. A missing or empty stored choice leaves selected_language
// empty.
void GameRoot::choose_language_from_store() {
  run.selected_language.clear();
  if (auto stored = read_quaxel_shared("selected_language"); stored && !stored->empty())
    run.selected_language = *stored;
  run.language_php_url = run.web_root + "swflang/lang.php";
  run.language_data_counter = 0;
  run.language_data_total = 0;
  run.language_name_array.clear();
}

void GameRoot::start_language_download() { load_language_php(""); }

// An empty name asks for the list of languages, any other name for that language's texts. Both
// answers arrive in call_complete, which tells them apart by langcnt and the counter.
void GameRoot::load_language_php(std::string_view language) {
  std::string url = run.language_php_url + "?";
  if (!language.empty()) url += "lang=" + percent_encode(language) + "&";
  // The random number varies the URL, so a cached older answer is unlikely to be served.
  url += "rnd=" + std::to_string(random_int(0, 100000));
  trace("Language request: " + url);
  (void)platform_.http.get(url, guarded_callback([this](HttpResult answer) { call_complete(answer); }));
}

// Each answer sends the next request from here, so an early return ends the chain and
// language_data_loaded is not set.
void GameRoot::call_complete(const HttpResult& answer) {
  if (!answer.ok) {
    trace("Language request failed: " + (answer.error.empty() ? std::to_string(answer.status) : answer.error));
    return;
  }
  const std::optional<FormFields> fields = parse_form(answer.body);
  if (!fields) {
    trace("Language answer is not form fields");
    return;
  }
  const double announced = fields->number_or("langcnt", 0);
  if (announced > 0) {
    run.language_data_total = static_cast<int>(announced);
    run.language_name_array.clear();
    for (int i = 1; i <= run.language_data_total; ++i)
      run.language_name_array.push_back(fields->value_or("lang" + std::to_string(i)));
    run.language_data_counter = 1;
  } else if (run.language_data_counter == 0) {
    trace("Language list without languages");
    return;
  } else if (run.language_data_counter < 2 ||
             static_cast<size_t>(run.language_data_counter - 2) >= run.language_name_array.size()) {
    trace("Language answer that no request asked for");
    return;
  } else {
    // The counter runs two ahead of the answered index: the first language's answer arrives with
    // the counter at 2 and belongs to entry 0.
    const std::string& name = run.language_name_array[static_cast<size_t>(run.language_data_counter - 2)];
    auto& table = run.lang_tables[name];
    // Keys absent from this answer must not survive from an earlier download.
    table.clear();
    for (const auto& [key, value] : fields->pairs()) table[key] = value;
    trace("Language loaded: " + name);
  }
  if (run.language_data_counter <= run.language_data_total) {
    const std::string next = run.language_name_array[static_cast<size_t>(run.language_data_counter - 1)];
    // Raised before the request, so that the answer finds its own name. With three languages the
    // counter ends at 4, and 4 > 3 finishes the download.
    ++run.language_data_counter;
    load_language_php(next);
    return;
  }
  run.language_data_loaded = true;
  language_loaded_start_the_game();
}

}  // namespace boomgrid
