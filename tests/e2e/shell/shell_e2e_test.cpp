// The real boomgrid binary, headless on the manual clock, played through
// the scripts beside this file against the real web service (on a fresh
// SQLite file, on loopback) or against a web root where nothing answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/web/service/web_service.h"
#include "tests/e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace boomgrid::e2e;

// Plays scripts through the boomgrid binary and judges each run by its exit code, its standard
// error and the pictures it leaves behind. Each test gets a fresh folder that serves as the
// binary's working directory and holds separate data folders for client and web service. A test
// that needs the service starts it first and passes the returned address to play, while the others
// pass an address where nobody answers. Runs within one test share the client folder, so a later
// run finds what an earlier one stored.
class ShellEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_folder("boomgrid-e2e-");
    fs::create_directories(dir_ / "client");
    fs::create_directories(dir_ / "web");
  }
  void TearDown() override {
    // Stopped before the folder goes, because the service keeps its data inside it.
    service_.stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string start_web_service() {
    boomgrid::web::WebSettings settings = boomgrid::web::default_web_settings();
    // Port 0 lets the system pick a free port, so the real number is known only after start and is
    // read back through port().
    settings.listen_port = 0;
    settings.data_dir = (dir_ / "web").string();
    settings.log_requests = false;
    // ADD_FAILURE marks the test as failed but lets it run on, since a fatal assertion cannot be
    // used in a function that returns a value.
    if (auto error = service_.start(settings)) ADD_FAILURE() << *error;
    return "http://127.0.0.1:" + std::to_string(service_.port()) + "/";
  }

  // Runs the binary in the test's folder, so screenshots land there.
  Played play(const std::string& script, const std::string& web_root, const std::string& extra = "--headless --manual-clock",
           const std::string& launcher = "") {
    const fs::path err = dir_ / "stderr.txt";
    // The single quotes keep paths with blanks whole, so no path may itself contain one. The
    // launcher and extra stay unquoted because the shell must split them into several arguments.
    const std::string command = "cd '" + dir_.string() + "' && " + launcher + "'" BOOMGRID_BINARY "' " + extra + " --script '" +
                                BOOMGRID_SCRIPTS "/" + script + "' --web-root '" + web_root + "' --data-dir '" +
                                (dir_ / "client").string() + "' 2>'" + err.string() + "'";
    return run_command(command, err);
  }

  [[nodiscard]] bool has_picture(const std::string& name) const {
    // Existence is tested first, as file_size throws on a missing file.
    return fs::exists(dir_ / name) && fs::file_size(dir_ / name) > 1000;
  }
  // Keeps a screenshot where the build can show it.
  void keep(const std::string& name) const {
    std::error_code ignored;
    fs::create_directories(BOOMGRID_SCREENSHOTS, ignored);
    fs::copy_file(dir_ / name, fs::path(BOOMGRID_SCREENSHOTS) / name, fs::copy_options::overwrite_existing, ignored);
  }

  fs::path dir_;
  boomgrid::web::WebService service_{[](std::string_view) {}};
};

// Nothing listens on the discard port of the loopback address.
constexpr const char* kNobody = "http://127.0.0.1:9/";

TEST_F(ShellEndToEnd, OpeningSkipAndASetupThatWaits) {
  const Played run = play("opening.script", kNobody);
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST_F(ShellEndToEnd, IntroScreenshot) {
  const Played run = play("intro_shot.script", kNobody);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(has_picture("intro.png"));
  keep("intro.png");
}

TEST_F(ShellEndToEnd, FirstRunChoosesGermanAndTheNextRunKeepsIt) {
  const std::string root = start_web_service();
  const Played first = play("first_run.script", root);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(has_picture("start_screen_german.png"));
  keep("start_screen_german.png");
  keep("first_run_dialog.png");
  // Same client folder as the first run, so the choice made there must come from disk.
  const Played second = play("second_run.script", root);
  EXPECT_EQ(second.exit_code, 0) << second.err;
}

TEST_F(ShellEndToEnd, BackgroundOverlayAndTheThirtySecondExit) {
  const Played run = play("background.script", start_web_service());
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST_F(ShellEndToEnd, AFailingLineExitsNonZeroWithOneLine) {
  const Played run = play("failing.script", kNobody);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("failing.script: line 2: expect current_screen match: expected \"match\", is \"intro\""),
            std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(ShellEndToEnd, WindowOpensUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // Leaves out --headless so that a window opens. The launcher's trailing blank separates it from
  // the quoted binary path.
  const Played run = play("window.script", kNobody, "--manual-clock", "xvfb-run -a -s '-screen 0 1024x768x24' ");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(has_picture("window_setup.png"));
}

}  // namespace
