#pragma once
// The game's language texts, one group of its state: the list of languages
// the web service announces, each language's texts as downloaded, and the
// choice. The download runs on the first pass through setup, strictly one
// request at a time; the look-ups serve every screen. Its fields are the
// LanguageFields it derives from; choose_language_from_store is its reset
// (every setup pass), the texts themselves stay for the run.
//
// It reaches the game only through LanguagesHost: the stored choice, the
// web root, random numbers, and the end of the download.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/platform/callback_guard.h"
#include "client/platform/http_client.h"
#include "client/platform/trace.h"

namespace boomgrid {

class TextField;
class DisplayObject;

struct LanguageFields {
  std::string selected_language;  // "" when none is chosen
  std::string language_php_url;
  std::vector<std::string> language_name_array;  // language i at index i - 1
  int language_data_total = 0;
  int language_data_counter = 0;
  bool language_data_loaded = false;
  std::string language_request;  // the language last asked for ("" for the list)
  // lang_<name>: the texts of each downloaded language, by key, as the
  // service's form answer carried them (still percent-encoded once).
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> lang_tables;
};

class LanguagesHost {
 public:
  [[nodiscard]] virtual std::optional<std::string> read_quaxel_shared(std::string_view key) const = 0;
  [[nodiscard]] virtual int64_t random_int(int64_t low, int64_t high) = 0;
  // Every announced language has arrived.
  virtual void language_loaded_start_the_game() = 0;
  // A request failed (the network, or an answer that is no language list or
  // texts); the host decides when to ask for `language` ("" the list) again.
  virtual void language_request_failed(std::string_view language) = 0;

 protected:
  ~LanguagesHost() = default;
};

class Languages : public LanguageFields {
 public:
  Languages(HttpClient& http, Trace trace, LanguagesHost& host) : http_(http), trace_(std::move(trace)), host_(host) {}
  Languages(const Languages&) = delete;
  Languages& operator=(const Languages&) = delete;

  // Set-up: the stored choice and the language address under `web_root`; the download.
  void choose_language_from_store(std::string_view web_root);
  void start_language_download();
  void load_language_php(std::string_view language);
  void call_complete(const HttpResult& answer);

  // Look-ups in the chosen language (localisation_lookup.cpp).
  void fetch_lang_txt(std::string_view key, TextField& field) const;
  [[nodiscard]] std::string return_lang_txt(std::string_view key) const;
  // Fills a text field found by dotted path inside `scope`; missing ones are traced.
  void fetch_lang_txt_into(DisplayObject& scope, std::string_view path, std::string_view key) const;

 private:
  void trace(std::string_view line) const { trace_line(trace_, line); }

  HttpClient& http_;
  Trace trace_;
  LanguagesHost& host_;
  CallbackGuard guard_;  // last: answers to a Languages that is gone are dropped
};

}  // namespace boomgrid
