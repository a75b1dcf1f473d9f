// Builds one symbol of the layouts on a headless stage and saves it as PNG:
// the quick way to look at a screen while laying it out.
//   boomgrid-layout-shot --symbol screen_start_screen --out start.png
#include <CLI/CLI.hpp>

#include <iostream>

#include "client/platform/display/stage.h"
#include "client/platform/display/symbol_library.h"
#include "client/platform/display/text_field.h"
#include "client/platform/render/headless_display.h"
#include "common/installed_paths.h"

// Sets up display, library and stage, then applies the frame, the texts and the ticks in that
// order before drawing a single picture. Each failure it checks for ends the run with a message on
// standard error and exit code 1, and no later step is tried.
int main(int argc, char** argv) {
  CLI::App app{"Draws a symbol of the layouts into a PNG"};
  std::string layouts = boomgrid::installed_assets_dir() + "/layouts";
  std::string images = boomgrid::default_images_dir();
  std::string symbol;
  std::string out = "shot.png";
  std::string quality = "MEDIUM";
  float scale = 1;
  int frame = 0;
  int ticks = 0;
  std::vector<std::string> texts;
  app.add_option("--layouts", layouts, "folder of layout JSON files");
  app.add_option("--images", images, "folder of pictures");
  app.add_option("--symbol", symbol, "the symbol to draw")->required();
  app.add_option("--out", out, "PNG file to write");
  app.add_option("--quality", quality, "LOW or MEDIUM");
  app.add_option("--scale", scale, "output pixels per stage pixel");
  app.add_option("--frame", frame, "look to show");
  app.add_option("--ticks", ticks, "ticks to play before the picture");
  app.add_option("--text", texts, "PATH=TEXT: put a text into a named field");
  // The macro returns from main itself on bad options or --help, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);

  // Declared before the library and the stage, which are given its images and fonts, so it is
  // destroyed after them. The empty braces keep the default font files.
  boomgrid::HeadlessDisplay display({images, {}, scale, [](std::string_view line) { std::cerr << line << '\n'; }});
  boomgrid::SymbolLibrary library(&display.images(), &display.fonts());
  if (auto error = library.load_folder(layouts)) {
    std::cerr << "layouts: " << *error << '\n';
    return 1;
  }
  boomgrid::DisplayPtr shown = library.create(symbol);
  if (!shown) {
    std::cerr << "no symbol named " << symbol << '\n';
    return 1;
  }
  boomgrid::Stage stage(display.images(), nullptr, &display.fonts());
  stage.set_quality(quality);
  stage.root().add_child(shown);
  // With the default of 0 the symbol keeps the look it was created with.
  if (frame > 0) shown->goto_and_stop(frame);
  for (const std::string& assignment : texts) {
    // Only the first '=' splits, so "title=a=b" puts "a=b" into title. Without a '=' the field
    // stays null and ends in the same message as an unknown path.
    const size_t eq = assignment.find('=');
    auto* field = eq == std::string::npos ? nullptr : shown->find_as<boomgrid::TextField>(assignment.substr(0, eq));
    if (!field) {
      std::cerr << "no text field for " << assignment << '\n';
      return 1;
    }
    field->set_text(assignment.substr(eq + 1));
  }
  // Ticks come after the texts, so the fields are already filled while the stage plays.
  for (int i = 0; i < ticks; ++i) stage.tick();
  display.render(stage);
  if (!display.save_png(out)) {
    std::cerr << "cannot write " << out << '\n';
    return 1;
  }
  return 0;
}
