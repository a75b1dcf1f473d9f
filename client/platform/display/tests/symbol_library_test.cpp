/*
 * Feeds JSON layouts to a SymbolLibrary and inspects the display objects it creates. Loading text
 * or a folder returns an error message, or nothing on success. References between symbols are
 * checked in a separate step, so that one file may use a symbol that a later file defines. After
 * that, create() builds a fresh tree of objects for each call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/platform/display/controls.h"
#include "client/platform/display/shapes.h"
#include "client/platform/display/symbol_library.h"
#include "fakes.h"

namespace boomgrid {
namespace {

// In a symbol "frames" is the number of looks; in a child it is the first and last look on which
// the child is present. The "_comment" key is accepted, although a misspelt key is an error. The
// popup uses the button before its definition, which works because names are resolved after
// loading.
constexpr const char* popup_layout = R"({
  "_comment": "the error popup and a button it uses",
  "symbols": {
    "errorpopup_lib": {
      "frames": 2,
      "labels": { "closing": 2 },
      "children": [
        { "type": "shape", "kind": "rounded_rect", "w": 300, "h": 160, "radius": 12,
          "fill": "#203040", "fill_bottom": "#101820", "line": "#ffffff", "line_width": 2 },
        { "type": "text", "name": "errortext", "x": 10, "y": 10, "w": 280, "h": 90, "size": 16,
          "bold": true, "color": "#ffeeaa", "align": "center", "multiline": true, "wrap": true, "text": "..." },
        { "type": "instance", "symbol": "ok_button_lib", "name": "okbutton", "x": 100, "y": 110 },
        { "type": "bitmap", "name": "icon", "image": "gui/warning", "frames": [2, 2], "origin_x": -8 }
      ]
    },
    "ok_button_lib": {
      "type": "button", "frames": 3,
      "children": [
        { "type": "shape", "w": 100, "h": 36, "fill": "#3080ff", "frames": [1, 2] },
        { "type": "shape", "w": 100, "h": 36, "fill": "#1050c0", "frames": [3, 3] },
        { "type": "text", "name": "txt_done", "w": 100, "h": 36, "touch_enabled": false }
      ]
    }
  }
})";

TEST(SymbolLibraryTest, CreatesNamedChildrenWithTheirLooks) {
  testing::FakeCatalog catalog;
  catalog.sizes["gui/warning"] = {16, 16};
  testing::HalfEmMetrics metrics;
  SymbolLibrary library(&catalog, &metrics);
  // No value means no error.
  ASSERT_EQ(library.load_text(popup_layout, "popups.json"), std::nullopt);
  ASSERT_EQ(library.check_references(), std::nullopt);
  EXPECT_TRUE(library.has("errorpopup_lib"));
  EXPECT_EQ(library.symbol_names().size(), 2u);

  DisplayPtr popup = library.create("errorpopup_lib");
  ASSERT_TRUE(popup);
  // With no name given, the object takes the symbol's.
  EXPECT_EQ(popup->name, "errorpopup_lib");
  EXPECT_EQ(popup->total_frames(), 2);
  EXPECT_EQ(popup->frame_of_label("closing"), 2);

  auto* text = popup->find_as<TextField>("errortext");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "...");
  EXPECT_TRUE(text->format.bold);
  EXPECT_EQ(text->format.color, 0xffeeaau);
  EXPECT_EQ(text->format.align, TextFormat::Align::center);
  EXPECT_TRUE(text->word_wrap);
  // Three characters at half of size 16: 3 * 8 = 24.
  EXPECT_FLOAT_EQ(text->text_width(), 24);  // measured off stage through the library's metrics

  auto* ok = popup->find_as<Button>("okbutton");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->total_frames(), 3);
  EXPECT_FLOAT_EQ(ok->x, 100);
  ASSERT_TRUE(ok->label());
  EXPECT_FALSE(ok->label()->touch_enabled);
  // A dot in the path steps into a named child.
  EXPECT_TRUE(popup->find_as<TextField>("okbutton.txt_done"));

  // The shape has no name in the layout, so it is reached by its place as the first child.
  auto* background = dynamic_cast<Shape*>(popup->child_at(0));
  ASSERT_TRUE(background);
  EXPECT_EQ(background->kind, Shape::Kind::rounded_rect);
  // The layout has no key for this; giving "fill_bottom" turns the gradient on.
  EXPECT_TRUE(background->gradient);
  EXPECT_EQ(background->fill_bottom, 0x101820u);

  EXPECT_EQ(popup->find("icon"), nullptr);  // only on look 2
  // find() sees only children present on the current look, so the icon appears once the popup is
  // on look 2.
  popup->goto_and_stop("closing");
  auto* icon = popup->find_as<Bitmap>("icon");
  ASSERT_TRUE(icon);
  // The layout's origin shifts the picture left, while its width comes from the catalog entry.
  EXPECT_FLOAT_EQ(icon->local_bounds().x, -8);
  EXPECT_FLOAT_EQ(icon->width(), 16);

  DisplayPtr second = library.create("errorpopup_lib", "errorpopup");
  EXPECT_EQ(second->name, "errorpopup");
  EXPECT_NE(second->find("errortext"), popup->find("errortext"));  // a fresh copy
  EXPECT_EQ(library.create("no_such_symbol"), nullptr);
}

TEST(SymbolLibraryTest, InlineClipsControlsAndTweens) {
  SymbolLibrary library;
  // An inline clip gives its own number of looks as "looks", because "frames" on a child means its
  // range in the parent. The tween's keys count the parent's looks, not the clip's.
  ASSERT_EQ(library.load_text(R"({"symbols": {"screen_intro": {
      "frames": 20, "playing": true,
      "children": [
        {"type": "clip", "name": "logo", "looks": 2, "frame": 2, "x": 5,
         "tween": [{"frame": 1, "alpha": 0}, {"frame": 11, "alpha": 1, "x": 105}],
         "children": [{"type": "shape", "kind": "ellipse", "w": 10, "h": 10}]},
        {"type": "combo", "name": "music_combo", "w": 120, "h": 30, "size": 20, "row_height": 35,
         "items": [["on", "1"], ["off", "0"]]},
        {"type": "scroll", "name": "pane", "w": 100, "h": 50,
         "children": [{"type": "clip", "name": "row", "y": 80}]},
        {"type": "image_holder", "name": "flag_obj", "w": 16, "h": 11},
        {"type": "button", "name": "button_skip_intro", "data": {"role": "skip"}}
      ]}}})",
                              "intro.json"),
            std::nullopt);
  DisplayPtr intro = library.create("screen_intro");
  EXPECT_TRUE(intro->is_playing());
  DisplayObject* logo = intro->find("logo");
  EXPECT_EQ(logo->current_frame(), 2);
  EXPECT_FLOAT_EQ(logo->alpha, 0);
  intro->goto_and_stop(6);
  EXPECT_FLOAT_EQ(logo->alpha, 0.5f);
  // The first key gives no x and so takes the child's own 5. Look 6 is half way from 1 to 11: 5 +
  // (105 - 5) / 2 = 55.
  EXPECT_FLOAT_EQ(logo->x, 55);

  auto* combo = intro->find_as<ComboBox>("music_combo");
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->items.size(), 2u);
  // The layout selects nothing, so the first item is taken.
  EXPECT_EQ(combo->selected_index, 0);
  EXPECT_FLOAT_EQ(combo->row_height, 35);
  EXPECT_FLOAT_EQ(combo->format.size, 20);

  auto* pane = intro->find_as<ScrollPane>("pane");
  ASSERT_TRUE(pane);
  // Children listed under a scroll pane go into its content, which is what moves when it scrolls,
  // and find() on the pane still reaches them.
  EXPECT_EQ(pane->find("row")->parent(), &pane->content());
  EXPECT_TRUE(intro->find_as<ImageHolder>("flag_obj"));
  auto* skip = intro->find_as<Button>("button_skip_intro");
  ASSERT_TRUE(skip);
  // A button has three looks unless the layout says otherwise.
  EXPECT_EQ(skip->total_frames(), 3);
  EXPECT_EQ(skip->data.at("role"), "skip");
}

TEST(SymbolLibraryTest, FaultsAreReportedWithTheirPlace) {
  struct Case {
    const char* what;
    const char* json;
    const char* expected_part;
  };
  // Each case gives only the part of the message that matters: the place, the key or the allowed
  // range. Children are numbered from 1 in messages.
  const Case cases[] = {
      {"bad JSON", R"({"symbols": {)", "bad.json: not valid JSON"},
      {"no symbols", R"({"screens": {}})", "expected { \"symbols\""},
      {"unknown type", R"({"symbols": {"a": {"children": [{"type": "sprite", "name": "s"}]}}})",
       "symbol 'a' child 1 's': unknown child type \"sprite\""},
      {"typo in a key", R"({"symbols": {"a": {"children": [{"type": "shape", "radious": 3}]}}})",
       "unknown key \"radious\""},
      {"bad colour", R"({"symbols": {"a": {"children": [{"type": "shape", "fill": "red"}]}}})",
       "\"fill\" must be a colour"},
      {"look range beyond the looks", R"({"symbols": {"a": {"frames": 2, "children": [{"type": "clip", "frames": [2, 3]}]}}})",
       "\"frames\" must lie within looks 1 to 2"},
      {"wrong value type", R"({"symbols": {"a": {"children": [{"type": "text", "size": "big"}]}}})",
       "\"size\" must be a number"},
      {"instance without symbol", R"({"symbols": {"a": {"children": [{"type": "instance"}]}}})",
       "an instance needs a \"symbol\""},
      {"label beyond the looks", R"({"symbols": {"a": {"frames": 2, "labels": {"x": 3}}}})",
       "label \"x\" must name a look from 1 to 2"},
  };
  for (const Case& c : cases) {
    // A fresh library for each case, since they nearly all define a symbol named "a".
    SymbolLibrary library;
    const auto error = library.load_text(c.json, "bad.json");
    ASSERT_TRUE(error) << c.what;
    EXPECT_NE(error->find(c.expected_part), std::string::npos) << c.what << ": " << *error;
    // A file with a fault must leave none of its symbols behind.
    EXPECT_FALSE(library.has("a")) << c.what;
  }
}

TEST(SymbolLibraryTest, ReferencesAreCheckedAcrossFiles) {
  SymbolLibrary library;
  // Loads without error although "b" is defined nowhere yet; only check_references() objects.
  ASSERT_EQ(library.load_text(R"({"symbols": {"a": {"children": [{"type": "instance", "symbol": "b"}]}}})", "one.json"),
            std::nullopt);
  const auto missing = library.check_references();
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, "one.json: symbol 'a': unknown symbol 'b'");

  ASSERT_EQ(library.load_text(R"({"symbols": {"b": {"children": [{"type": "clip", "children": [
      {"type": "instance", "symbol": "a"}]}]}}})",
                              "two.json"),
            std::nullopt);
  // "a" holds "b", and "b" holds "a" inside an inline clip. Creating either would never end, so
  // the check must look into nested children too.
  const auto cycle = library.check_references();
  ASSERT_TRUE(cycle);
  EXPECT_NE(cycle->find("contains itself"), std::string::npos);

  // A name may be defined only once across all files, and the message names the file that had it
  // first.
  const auto twice = library.load_text(R"({"symbols": {"a": {}}})", "three.json");
  ASSERT_TRUE(twice);
  EXPECT_EQ(*twice, "three.json: symbol 'a' is already defined in one.json");
}

TEST(SymbolLibraryTest, LoadsAFolderInNameOrder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("layouts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the folder is read.
  std::ofstream(dir / "b.json") << R"({"symbols": {"screen": {"children": [{"type": "instance", "symbol": "part"}]}}})";
  std::ofstream(dir / "a.json") << R"({"symbols": {"part": {}}})";
  // Would be an error if it were read as a layout, so the success below shows that it is skipped.
  std::ofstream(dir / "notes.txt") << "not a layout";
  SymbolLibrary library;
  EXPECT_EQ(library.load_folder(dir.string()), std::nullopt);
  EXPECT_TRUE(library.create("screen")->find("part"));

  std::ofstream(dir / "c.json") << "{";
  // A new library is needed: the first already holds "part" and would object to a.json as a second
  // definition.
  SymbolLibrary broken;
  const auto error = broken.load_folder(dir.string());
  ASSERT_TRUE(error);
  // The message must begin with the bare file name, without the folder's path.
  EXPECT_EQ(error->rfind("c.json: not valid JSON", 0), 0u) << *error;
  fs::remove_all(dir);

  // A folder that does not exist is an error, not an empty set of layouts.
  EXPECT_TRUE(SymbolLibrary().load_folder((dir / "gone").string()));
}

}  // namespace
}  // namespace boomgrid
