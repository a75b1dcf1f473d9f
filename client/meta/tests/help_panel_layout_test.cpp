// The help panel as the layouts draw it: each of its three labels stands
// centred under its column of the picture shown with it (the keyboard's and
// the touch controls'), and holds its text in every shipped language.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>

#include "client/platform/display/shapes.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"
#include "client/platform/render/headless_display.h"

namespace boomgrid {
namespace {

// These tests check the shipped asset files against each other, not a running game. The fixture
// loads the real layouts into a symbol library and creates the help panel from them. One test
// compares the labels' positions with the column centres that the image manifest gives for the
// picture in each look, and the other measures every language's texts in the label fields. A
// change to a picture, a layout, a translation or the font can therefore fail here with no change
// in code.
nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The manifest's label centres of a picture, by its layout name ("ui/help_keys").
std::vector<float> label_centres(const std::string& image) {
  const nlohmann::json manifest = read_json(std::filesystem::path(BOOMGRID_ASSETS_DIR) / "images" / "manifest.json");
  for (const auto& entry : manifest["images"])
    if (entry["path"] == image + ".png") return entry.value("label_centres", std::vector<float>{});
  // An unknown picture gives no centres, as does an entry without them, and the size check in the
  // test then reports it.
  return {};
}

const Bitmap* present_picture(const DisplayObject& panel) {
  // Only a picture present in the panel's current look counts, so the caller chooses the look
  // first.
  for (const DisplayPtr& child : panel.children())
    if (auto* picture = dynamic_cast<const Bitmap*>(child.get());
        picture && panel.child_present(*picture) && picture->image.starts_with("ui/help_"))
      return picture;
  return nullptr;
}

// Pairs a label's name in the layout with its key in the language files. The order is left to
// right and must match that of the manifest's centres, since both are walked by one index.
constexpr std::array<std::pair<const char*, const char*>, 3> kLabels{
    {{"txt_movement", "movement"}, {"txt_drop_bomb", "drop_bomb"}, {"txt_chat", "chat"}}};

// The real layouts, with the real pictures' sizes and the real face.
class HelpPanelLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader returns an error if there is one, so an empty optional means success.
    ASSERT_EQ(symbols_.load_folder(std::string(BOOMGRID_ASSETS_DIR) + "/layouts"), std::nullopt);
    help_ = symbols_.create("help_controls_lib", "help_controls");
    ASSERT_NE(help_, nullptr);
  }

  // Must stay declared before the library, which is given pointers to its images and fonts.
  // Members are built in this order and destroyed in reverse.
  HeadlessDisplay display_;
  SymbolLibrary symbols_{&display_.images(), &display_.fonts()};
  DisplayPtr help_;
};

TEST_F(HelpPanelLayout, EachLabelIsCentredUnderItsColumnOfThePictureOfEitherLook) {
  DisplayObject* help = help_.get();
  for (int look : {1, 2}) {
    help->goto_and_stop(look);
    const Bitmap* picture = present_picture(*help);
    ASSERT_NE(picture, nullptr) << "look " << look;
    const std::vector<float> centres = label_centres(picture->image);
    ASSERT_EQ(centres.size(), kLabels.size()) << picture->image;
    // Starts below zero so that a first label at x = 0 still passes.
    float previous_right = -1;
    for (size_t i = 0; i < kLabels.size(); ++i) {
      auto* label = help->find_as<TextField>(kLabels[i].first);
      ASSERT_NE(label, nullptr) << kLabels[i].first;
      // The centres are measured from the picture's left edge, so the picture's own x is added.
      // Half a pixel of rounding is allowed.
      EXPECT_NEAR(label->x + label->w / 2, picture->x + centres[i], 0.5) << picture->image << " " << label->name;
      EXPECT_GE(label->y, picture->y + picture->local_bounds().h) << label->name << " overlaps the picture";
      EXPECT_GT(label->x, previous_right) << label->name << " overlaps the label before it";
      previous_right = label->x + label->w;
    }
  }
}

TEST_F(HelpPanelLayout, EveryLanguageFitsEachLabel) {
  DisplayObject* help = help_.get();
  const std::filesystem::path lang = std::filesystem::path(BOOMGRID_ASSETS_DIR) / "lang";
  for (const auto& language : read_json(lang / "languages.json")) {
    const nlohmann::json texts = read_json(lang / (language.get<std::string>() + ".json"));
    for (const auto& [name, key] : kLabels) {
      auto* label = help->find_as<TextField>(name);
      ASSERT_NE(label, nullptr) << name;
      // A language file without this key makes at() throw, so a missing translation fails the test
      // too.
      label->set_text(texts.at(key).get<std::string>());
      // The text has a gutter on both sides, which narrows the usable width by two of them.
      EXPECT_LE(label->text_width(), label->w - 2 * text_gutter) << language << " " << name << ": " << label->text();
    }
  }
}

}  // namespace
}  // namespace boomgrid
