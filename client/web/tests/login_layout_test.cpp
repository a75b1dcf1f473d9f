// Every text the login menu and the start screen's web parts show, in every
// language the service ships, measured with the real face in the real
// layouts: a label that does not fit its box is cut off on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"
#include "client/platform/render/headless_display.h"
#include "client/web/character_table.h"
#include "client/web/login_labels.h"

namespace boomgrid {
namespace {

using Texts = std::map<std::string, std::string, std::less<>>;

// Each row holds level limit, speed, prize and range bonus: {12, 0.4, 1, 0} unlocks at level 12
// with speed +0.4 and prize +1.
const std::vector<KindDetail> kTable{
    {0, 0, 0, 0},    {0, 0, 0, 0},    {2, 0.2, 0, 0},  {4, 0.4, 0, 0},  {8, 0.2, 1, 0},
    {12, 0.4, 1, 0}, {18, 0.6, 1, 0}, {25, 0, 1, 1},   {35, 0.4, 0, 1}, {50, 0.4, 1, 1},
};

// parse throws on a file that is absent or malformed, so a bad asset ends the test instead of
// passing as an empty language.
nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// languages.json lists names, and each name leads to a JSON file of key and text pairs beside it.
// A text that is not a string makes get throw.
std::map<std::string, Texts> shipped_languages() {
  const std::filesystem::path dir = std::filesystem::path(BOOMGRID_ASSETS_DIR) / "lang";
  std::map<std::string, Texts> languages;
  for (const auto& name : read_json(dir / "languages.json")) {
    Texts texts;
    const nlohmann::json file = read_json(dir / (name.get<std::string>() + ".json"));
    for (const auto& [key, text] : file.items()) texts[key] = text.get<std::string>();
    languages[name.get<std::string>()] = std::move(texts);
  }
  return languages;
}

class LoginLayout : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can rely on loaded
  // layouts. The check for an empty map matters because the loops over languages would otherwise
  // pass without measuring anything.
  void SetUp() override {
    ASSERT_EQ(symbols_.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts"), std::nullopt);
    languages_ = shipped_languages();
    ASSERT_FALSE(languages_.empty());
  }

  // Puts the text into the field and reports where it overflows its box:
  // one line must fit the width, wrapped text the height.
  static void expect_fits(DisplayObject& scope, const std::string& path, const std::string& text,
                          const std::string& language) {
    // The cast gives null both for a path that is not found and for an object that is not a text
    // field. The assertion then leaves just this helper, and the caller goes on with its next
    // text.
    auto* field = dynamic_cast<TextField*>(scope.find_path(path));
    ASSERT_NE(field, nullptr) << path;
    field->set_text(text);
    // The gutter lies on both sides of the text, so it is taken off twice.
    const float inner_w = field->w - 2 * text_gutter;
    const float inner_h = field->h - 2 * text_gutter;
    // Wrapped text grows downwards and is limited by the height; a single line grows sideways and
    // is limited by the width.
    if (field->word_wrap) {
      EXPECT_LE(field->text_height(), inner_h) << language << " " << path << ": \"" << text << "\"";
    } else {
      EXPECT_LE(field->text_width(), inner_w) << language << " " << path << ": \"" << text << "\" is "
                                              << field->text_width() << " px in " << inner_w;
    }
  }

  // The library keeps pointers into the display's images and fonts, so the display must be
  // declared first: it is then built before the library and destroyed after it.
  HeadlessDisplay display_;
  SymbolLibrary symbols_{&display_.images(), &display_.fonts()};
  std::map<std::string, Texts> languages_;
};

TEST_F(LoginLayout, EveryPanelLabelFitsInEveryLanguage) {
  const DisplayPtr menu = symbols_.create("gui_login_menu_lib", "gui_login_menu");
  ASSERT_NE(menu, nullptr);
  for (const auto& [language, texts] : languages_) {
    for (int panel = 1; panel <= 4; ++panel) {
      // The labels belong to one panel, so the menu is moved to that panel before their paths are
      // looked up.
      menu->goto_and_stop(panel);
      for (const LoginLabel& label : login_panel_labels(panel)) {
        const auto text = texts.find(label.key);
        // Stops before the end iterator would be dereferenced below, and names the language and
        // the key to add.
        ASSERT_NE(text, texts.end()) << language << " lacks " << label.key;
        expect_fits(*menu, label.path, text->second, language);
      }
    }
  }
}

TEST_F(LoginLayout, CharacterTextsFitForEveryKind) {
  const DisplayPtr menu = symbols_.create("gui_login_menu_lib", "gui_login_menu");
  ASSERT_NE(menu, nullptr);
  menu->goto_and_stop(3);
  for (const auto& [language, texts] : languages_) {
    const auto lookup = [&texts](std::string_view key) {
      const auto found = texts.find(key);
      return found != texts.end() ? found->second : std::string();
    };
    for (const KindDetail& row : kTable) {
      const std::vector<std::string> lines = kind_bonus_lines(row, lookup);
      // Slots count from 1 and are filled without gaps: a kind with prize and range but no speed
      // uses slots 1 and 2.
      for (size_t i = 0; i < lines.size(); ++i)
        expect_fits(*menu, "choose_character_bonus_" + std::to_string(i + 1) + ".bonus_text", lines[i], language);
      // Level 1 is below each limit from 2 up, so eight of the ten rows give a message; the two
      // rows with limit 0 give none.
      if (auto locked = locked_message_text(row, 1, lookup))
        expect_fits(*menu, "locked_message.show_locked_message", *locked, language);
    }
    expect_fits(*menu, "txt_user_details_info", user_details_line("Guest 10000000", 1, 0, lookup), language);
    // A wide case: 20 letters and 999999, the last whole score before level 100 starts at 1000000.
    expect_fits(*menu, "txt_user_details_info", user_details_line("Abcdefghijklmnopqrst", 99, 999999, lookup),
                language);
    expect_fits(*menu, "text_levelup_bar_level1", lookup("level") + " 99", language);
    expect_fits(*menu, "text_levelup_bar_level2", lookup("level") + " 100", language);
  }
}

TEST_F(LoginLayout, StartScreenStatusLineAndLockFit) {
  const DisplayPtr start = symbols_.create("screen_start_screen");
  ASSERT_NE(start, nullptr);
  DisplayObject* lock = start->find("gui_old_version_lock");
  ASSERT_NE(lock, nullptr);
  lock->goto_and_stop(2);
  for (const auto& [language, texts] : languages_) {
    // at throws for a key the language lacks, so an absent text cannot pass as an empty one that
    // fits.
    const auto text = [&texts](const char* key) { return texts.at(key); };
    // Repeats the wording and spacing that server_status_line produces, with a five-digit and a
    // four-digit count. A change to that line's form must be made here too.
    expect_fits(*start, "text_server_status",
                text("online") + " " + text("players") + ": 20000   " + text("online") + " " + text("rooms") + ": 5000",
                language);
    expect_fits(*lock, "text_gui_yay", text("yay_new_update"), language);
    expect_fits(*lock, "text_gui_update_content", text("update_explanation_android"), language);
  }
}

}  // namespace
}  // namespace boomgrid
