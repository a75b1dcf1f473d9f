// The account screens played end to end: the real boomgrid binary, headless
// on the manual clock (or in a window under Xvfb), driven by the scripts
// beside this file against a real boomgrid-webd on a free port with a fresh
// SQLite file. A real boomgrid-roomd holds two rooms, so the web service's
// player and room counts are not zero.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

// POSIX leaves it to the program to declare this; the children inherit the test's environment
// through it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace boomgrid::e2e;

// A program of the build run as a child with its stderr in a file; ended
// (by its own process id) when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& log) : log_(log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The log is what listening_port searches. Truncating it means a port from an earlier run on
    // the same file cannot be found.
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    // The pointers lead into the caller's strings, which live until the spawn call returns. The
    // cast is needed because posix_spawn takes non-const pointers, and the list must end with a
    // null.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // posix_spawn returns an error number on failure; -1 then makes both the port search and the
    // destructor skip this child.
    if (posix_spawn(&pid_, args[0], &files, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Child() {
    // Without this guard a failed spawn would call kill with -1, which signals every process the
    // user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child and guarantees it has stopped writing before TearDown deletes its
    // folder.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // A copy would signal and reap the same process a second time.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The port of the program's "listening on HOST:PORT" line, once it has
  // written it (at most ten seconds; the program has nothing else to do).
  [[nodiscard]] std::optional<int> listening_port() const {
    const std::regex line("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // 200 rounds of 50 ms make the ten seconds. The whole log is read again in each round, and a
    // child that was never spawned gets no wait at all.
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      std::smatch found;
      const std::string text = slurp(log_);
      if (std::regex_search(text, found, line)) return std::stoi(found[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
};

// One player who created a room on the room server and stays in it.
class RoomCreator {
 public:
  // Each early return leaves seated_ false. The object still counts as constructed, so the
  // destructor closes the socket in those cases too.
  RoomCreator(int port, const std::string& name) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    // The server speaks first, so its prompt has to be consumed before the request is sent;
    // otherwise it would be taken for the answer.
    if (read_line() != "R?") return;
    const std::string request = "C d2playerlimit=4 1 " + name + "\n";
    if (::send(fd_, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) return;
    seated_ = read_line().starts_with("OK 1");
  }
  // Closing the connection is the only leave signal sent, so the object's lifetime is the player's
  // stay.
  ~RoomCreator() {
    if (fd_ >= 0) ::close(fd_);
  }
  RoomCreator(const RoomCreator&) = delete;
  RoomCreator& operator=(const RoomCreator&) = delete;
  [[nodiscard]] bool seated() const { return seated_; }

 private:
  // Reads byte by byte so that nothing after the line feed is swallowed. On a closed connection or
  // an error it returns what has arrived so far, possibly nothing.
  std::string read_line() {
    std::string line;
    char c = 0;
    while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') line += c;
    return line;
  }
  int fd_ = -1;
  bool seated_ = false;
};

// Gives each test its own folder and room server with two seated players. The web service is left
// to the test body, because some tests need different content.
class LoginEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_folder("boomgrid-login-");
    fs::create_directories(dir_ / "web");
    // Port 0 lets the system choose a free port, which is then read back from the log.
    roomd_ = std::make_unique<Child>(std::vector<std::string>{ROOMD_BINARY, "--listen", "127.0.0.1:0"},
                                     dir_ / "roomd.log");
    const auto room_port = roomd_->listening_port();
    // A fatal failure in SetUp keeps the test body from running, while TearDown still cleans up.
    ASSERT_TRUE(room_port) << slurp(dir_ / "roomd.log");
    room_port_ = *room_port;
    for (const char* name : {"Alice", "Bob"}) {
      rooms_.push_back(std::make_unique<RoomCreator>(room_port_, name));
      ASSERT_TRUE(rooms_.back()->seated());
    }
  }
  void TearDown() override {
    // The order matters: the web service goes before the room server it was pointed at, and the
    // folder is removed only after the processes writing to it have ended.
    webd_.reset();
    rooms_.clear();
    roomd_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A fresh web service on the test's SQLite file; `assets` overrides its content folder.
  std::string start_web_service(const std::string& assets = "") {
    std::vector<std::string> argv{WEBD_BINARY,  "--listen",       "127.0.0.1:0",
                                  "--db",       "sqlite:" + database().string(),
                                  "--data-dir", (dir_ / "web").string(),
                                  "--room-servers", "127.0.0.1:" + std::to_string(room_port_)};
    if (!assets.empty()) {
      argv.emplace_back("--assets-dir");
      argv.push_back(assets);
    }
    webd_ = std::make_unique<Child>(argv, dir_ / "webd.log");
    const auto port = webd_->listening_port();
    EXPECT_TRUE(port) << slurp(dir_ / "webd.log");
    // A function that returns a value cannot use ASSERT, so a missing port is recorded as a
    // failure above and 9 merely keeps the address well formed.
    return "http://127.0.0.1:" + std::to_string(port.value_or(9)) + "/";
  }

  [[nodiscard]] fs::path database() const { return dir_ / "web" / "boomgrid-web.sqlite3"; }

  // Runs the game in the test's folder (screenshots land there) on a client data folder of its own.
  Played play(const std::string& script, const std::string& web_root, const std::string& client = "client",
              const std::string& extra = "--headless --manual-clock", const std::string& environment = "") {
    // Runs that pass the same client name share saved data, so a second run continues where the
    // first left off; another name gives a new player.
    fs::create_directories(dir_ / client);
    const fs::path err = dir_ / "stderr.txt";
    // The environment text stands before the binary, so its variables reach the game alone, and
    // extra is unquoted so the shell splits it into separate options.
    const std::string command = "cd '" + dir_.string() + "' && " + environment + " '" BOOMGRID_BINARY "' " + extra + " --script '" +
                                BOOMGRID_SCRIPTS "/" + script + "' --web-root '" + web_root + "' --data-dir '" +
                                (dir_ / client).string() + "' 2>'" + err.string() + "'";
    return run_command(command, err);
  }

  // Keeps the screenshots where the build shows them, after checking each is a picture.
  void keep(std::initializer_list<const char*> names) const {
    std::error_code ignored;
    fs::create_directories(BOOMGRID_SCREENSHOTS, ignored);
    for (const char* name : names) {
      // The existence test comes first because file_size throws on a missing file.
      EXPECT_TRUE(fs::exists(dir_ / name) && fs::file_size(dir_ / name) > 1000) << name;
      fs::copy_file(dir_ / name, fs::path(BOOMGRID_SCREENSHOTS) / name, fs::copy_options::overwrite_existing,
                    ignored);
    }
  }

  // Gives the account its progress as the web service would have recorded it after some matches.
  void set_progress(const std::string& user_name, int score, int coins) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    // The web service may be using the same file, so wait up to five seconds for its lock instead
    // of failing at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE accounts SET score = ?, coins = ? WHERE username = ?", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_int(statement, 1, score);
    sqlite3_bind_int(statement, 2, coins);
    sqlite3_bind_text(statement, 3, user_name.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so only the change count proves that
    // the account exists.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  // The shipped content with a configuration that asks for `min_version`.
  std::string assets_with_min_version(int min_version) {
    const fs::path real(BOOMGRID_ASSETS);
    const fs::path copy = dir_ / "assets";
    fs::create_directories(copy / "content");
    // Unchanged folders are linked instead of copied, so the test sees the shipped files
    // themselves.
    fs::create_directory_symlink(real / "lang", copy / "lang");
    fs::create_directory_symlink(real / "images", copy / "images");
    // The configuration must not be linked: writing it below would follow the link and overwrite
    // the repository's own file.
    for (const auto& entry : fs::directory_iterator(real / "content"))
      if (entry.path().filename() != "client_config.json")
        fs::create_symlink(entry.path(), copy / "content" / entry.path().filename());
    nlohmann::ordered_json config = nlohmann::ordered_json::parse(slurp(real / "content" / "client_config.json"));
    config["client_app_min_version"] = min_version;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // service is started on it.
    std::ofstream(copy / "content" / "client_config.json") << config.dump(2);
    return copy.string();
  }

  fs::path dir_;
  int room_port_ = 0;
  std::unique_ptr<Child> roomd_;
  std::vector<std::unique_ptr<RoomCreator>> rooms_;
  // Declared last and so destroyed first, which matches the order in TearDown.
  std::unique_ptr<Child> webd_;
};

// The number of a printed "Guest N" name.
std::optional<long long> guest_number(const std::string& out) {
  std::smatch found;
  // The trailing line feed makes sure the digits run to the end of the printed value.
  static const std::regex name("my_user_name=Guest ([0-9]+)\n");
  if (!std::regex_search(out, found, name)) return std::nullopt;
  return std::stoll(found[1]);
}

TEST_F(LoginEndToEnd, ANewPlayerInGerman) {
  const std::string root = start_web_service();
  const Played first = play("german_new_user.script", root);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const auto guest = guest_number(first.out);
  ASSERT_TRUE(guest) << first.out;
  EXPECT_GE(*guest, 1000);
  EXPECT_LE(*guest, 10000000);
  // The user id is the negated guest number: Guest 1234 has guest_id 1234 and user_id -1234.
  EXPECT_NE(first.out.find("guest_id=" + std::to_string(*guest) + "\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("user_id=-" + std::to_string(*guest) + "\n"), std::string::npos) << first.out;
  keep({"start_screen_german.png", "login_german.png", "register_german.png", "character_german.png",
        "character_locked_german.png", "character_kind8_german.png", "password_german.png",
        "character_guest_german.png", "game_type_german.png"});

  // Needs the account the first script registered, so it has to follow that run; the second run
  // then uses the same client folder and database.
  set_progress("Anna42", 30, 7);
  const Played second = play("german_returning_player.script", root);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  keep({"character_level3_german.png"});
}

TEST_F(LoginEndToEnd, ThePanelsInEnglish) {
  // The script does the detailed checking; here its exit status and the pictures are enough.
  const Played run = play("english_panels.script", start_web_service());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  keep({"start_screen_english.png", "login_english.png", "register_english.png", "character_english.png",
        "character_locked_english.png", "password_english.png", "game_type_english.png",
        "character_guest_english.png", "guest_popup_english.png"});
}

TEST_F(LoginEndToEnd, AConfigurationForVersion9LocksVersion8) {
  const std::string root = start_web_service(assets_with_min_version(9));
  // This run gets --trace because its stderr is searched for the opened link below.
  const Played german = play("version_lock.script", root, "client", "--headless --manual-clock --trace");
  ASSERT_EQ(german.exit_code, 0) << german.err;
  EXPECT_NE(german.err.find("Link opened: https://play.google.com/"), std::string::npos);
  // A client folder of its own keeps the German run's saved data out of this one.
  const Played english = play("version_lock_english.script", root, "client_english");
  EXPECT_EQ(english.exit_code, 0) << english.err;
  keep({"version_lock_german.png", "version_lock_english.png"});
}

TEST_F(LoginEndToEnd, AnotherSigningSecretLeavesTheStartScreenCovered) {
  // The variable is set for the game only, while the service was started without it, so the two
  // sides sign differently. The script is expected to finish normally with the start screen still
  // covered.
  const Played run = play("unreachable_config.script", start_web_service(), "client", "--headless --manual-clock",
                          "BOOMGRID_SIGNING_TOKEN_SIZE=3");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST_F(LoginEndToEnd, TypingOnTheKeyboardOfTheWindow) {
  // Both tools are optional on a build machine, so their absence skips the test instead of failing
  // it.
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  const std::string root = start_web_service();
  fs::create_directories(dir_ / "client");
  const fs::path err = dir_ / "stderr.txt";
  // Built by hand because play has no place for the virtual display and the typing helper; -a
  // makes xvfb-run pick a free display number.
  const std::string command = "cd '" + dir_.string() + "' && xvfb-run -a -s '-screen 0 1024x768x24' '" BOOMGRID_SCRIPTS
                              "/type_in_window.sh' '" BOOMGRID_BINARY "' '" BOOMGRID_SCRIPTS
                              "/window_keyboard.script' '" + root + "' '" + (dir_ / "client").string() + "' 2>'" +
                              err.string() + "'";
  const Played played = run_command(command, err);
  EXPECT_EQ(played.exit_code, 0) << played.err;
  keep({"window_registered.png"});
}

}  // namespace
