// Two new players on real loopback, as they would play: boomgrid-webd and
// two boomgrid-roomd processes, and two headless boomgrid processes on the
// real clock driven by the scripts beside this file. The first creates
// "Red Fox" on its fastest server; the second sees it and enters it.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/web/storage/account_queries.h"
#include "server/web/storage/badge_queries.h"
#include "server/web/storage/database.h"
#include "server/web/storage/progress_queries.h"
#include "tests/e2e/e2e_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace boomgrid::e2e;
using Clock = std::chrono::steady_clock;

// A port nothing listens on right now (bound for a moment, then released).
uint16_t free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

int connect_to(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

bool accepts(uint16_t port, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  while (Clock::now() < deadline) {
    const int fd = connect_to(port);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Reads up to and including the next line feed (without it).
std::optional<std::string> read_line(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') return line;
    line.push_back(c);
  }
  return std::nullopt;
}

// Rooms on a room server, asked as the web service asks: "ST" after "R?".
int rooms_on(uint16_t port) {
  const int fd = connect_to(port);
  if (fd < 0) return -1;
  int rooms = -1;
  if (read_line(fd) == "R?" && ::write(fd, "ST\n", 3) == 3) {
    if (auto answer = read_line(fd); answer && answer->starts_with("ST ")) {
      std::istringstream fields(answer->substr(3));
      int players = 0;
      fields >> players >> rooms;
    }
  }
  (void)!::write(fd, "Q\n", 2);
  ::close(fd);
  return rooms;
}

// A child process; its output goes to files, or standard output to a pipe.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err, bool pipe_out = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipe_out && ::pipe(fds) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, fds[0]);
      posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) ::close(fds[1]);
    out_ = fds[0];
  }
  ~Process() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      (void)wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // Reads the piped output until a line holds `text` or the time is up.
  bool wait_for_output(const std::string& text, std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
      if (output_.find(text) != std::string::npos) return true;
      pollfd ready{out_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (::poll(&ready, 1, static_cast<int>(std::max<int64_t>(1, left.count()))) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) return output_.find(text) != std::string::npos;
      output_.append(buffer, static_cast<size_t>(got));
    }
    return false;
  }
  // Waits for the exit and gives the status (-1 when killed).
  int wait() {
    if (out_ >= 0) {
      char buffer[4096];
      ssize_t got = 0;
      while ((got = ::read(out_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  [[nodiscard]] const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string output_;
};

// The value a script printed with `get` or `table` ("NAME=value").
std::string printed(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  std::string line;
  std::string value = "<not printed>";
  while (std::getline(lines, line))
    if (line.starts_with(name + "=")) value = line.substr(name.size() + 1);
  return value;
}

fs::path open_arena_assets(const fs::path& dir);

class RoomsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_folder("boomgrid-rooms-e2e-");
    fs::create_directories(dir_ / "web");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::unique_ptr<Process> start_roomd(uint16_t port, const std::string& name,
                                       const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv{BOOMGRID_ROOMD, "--listen", "127.0.0.1:" + std::to_string(port)};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<Process>(argv, dir_ / (name + ".out"), dir_ / (name + ".log"));
  }

  std::unique_ptr<Process> start_client(const std::string& script, const std::string& web_root, const std::string& name,
                                        const std::vector<std::string>& options = {}) {
    fs::create_directories(dir_ / name);
    std::vector<std::string> argv{BOOMGRID_BINARY, "--headless", "--script", std::string(BOOMGRID_SCRIPTS) + "/" + script,
                                  "--web-root", web_root, "--data-dir", (dir_ / name).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<Process>(argv, dir_ / (name + ".out"), dir_ / (name + ".err"), true);
  }

  // One boomgrid-roomd and a boomgrid-webd that lists it, both listening;
  // the web root, or empty (with the test failed) when one did not start.
  std::string start_room_and_web(std::unique_ptr<Process>& rooms, std::unique_ptr<Process>& web,
                                 const std::vector<std::string>& web_options = {},
                                 const std::vector<std::string>& room_options = {}) {
    const uint16_t room_port = free_port();
    const uint16_t web_port = free_port();
    rooms = start_roomd(room_port, "roomd", room_options);
    std::vector<std::string> argv{BOOMGRID_WEBD, "--listen", "127.0.0.1:" + std::to_string(web_port), "--room-servers",
                                  "127.0.0.1:" + std::to_string(room_port), "--data-dir", (dir_ / "web").string()};
    argv.insert(argv.end(), web_options.begin(), web_options.end());
    web = std::make_unique<Process>(argv, dir_ / "webd.out", dir_ / "webd.log");
    const bool rooms_up = accepts(room_port, std::chrono::seconds(10));
    EXPECT_TRUE(rooms_up) << slurp(dir_ / "roomd.log");
    const bool web_up = accepts(web_port, std::chrono::seconds(10));
    EXPECT_TRUE(web_up) << slurp(dir_ / "webd.log");
    return rooms_up && web_up ? "http://127.0.0.1:" + std::to_string(web_port) + "/" : std::string();
  }

  // The room server and the web service on the open arena's content (below);
  // the screenshots of the games started next land in the test's folder.
  std::string start_open_arena(std::unique_ptr<Process>& rooms, std::unique_ptr<Process>& web) {
    const fs::path assets = open_arena_assets(dir_);
    if (assets.empty()) return {};
    const std::string web_root = start_room_and_web(rooms, web, {"--assets-dir", assets.string()});
    fs::current_path(dir_);
    return web_root;
  }

  void keep(const std::string& picture) const {
    std::error_code ignored;
    fs::create_directories(BOOMGRID_SCREENSHOTS, ignored);
    fs::copy_file(fs::current_path() / picture, fs::path(BOOMGRID_SCREENSHOTS) / picture,
                  fs::copy_options::overwrite_existing, ignored);
  }

  fs::path dir_;
};

TEST_F(RoomsEndToEnd, TwoGuestsMeetInRedFoxOnTheFastestServer) {
  const uint16_t room_ports[] = {free_port(), free_port()};
  const uint16_t web_port = free_port();
  auto rooms_a = start_roomd(room_ports[0], "roomd_a");
  auto rooms_b = start_roomd(room_ports[1], "roomd_b");
  const std::string servers = "127.0.0.1:" + std::to_string(room_ports[0]) + ",127.0.0.1:" + std::to_string(room_ports[1]);
  Process web({BOOMGRID_WEBD, "--listen", "127.0.0.1:" + std::to_string(web_port), "--room-servers", servers,
               "--data-dir", (dir_ / "web").string()},
              dir_ / "webd.out", dir_ / "webd.log");
  ASSERT_TRUE(accepts(room_ports[0], std::chrono::seconds(10))) << slurp(dir_ / "roomd_a.log");
  ASSERT_TRUE(accepts(room_ports[1], std::chrono::seconds(10))) << slurp(dir_ / "roomd_b.log");
  ASSERT_TRUE(accepts(web_port, std::chrono::seconds(10))) << slurp(dir_ / "webd.log");
  const std::string web_root = "http://127.0.0.1:" + std::to_string(web_port) + "/";

  // Screenshots land in the current folder of the test.
  fs::current_path(dir_);
  auto creator = start_client("creator.script", web_root, "creator");
  ASSERT_TRUE(creator->started());
  ASSERT_TRUE(creator->wait_for_output("plid=1", std::chrono::seconds(60))) << creator->output() << slurp(dir_ / "creator.err");
  const std::string fastest = printed(creator->output(), "lx_dynamic2_fastest_port");
  ASSERT_TRUE(fastest == std::to_string(room_ports[0]) || fastest == std::to_string(room_ports[1])) << fastest;
  const uint16_t other = fastest == std::to_string(room_ports[0]) ? room_ports[1] : room_ports[0];

  auto joiner = start_client("joiner.script", web_root, "joiner");
  ASSERT_TRUE(joiner->started());
  ASSERT_EQ(joiner->wait(), 0) << joiner->output() << slurp(dir_ / "joiner.err");
  // While the creator is still in it: the room is on its fastest server.
  EXPECT_EQ(rooms_on(static_cast<uint16_t>(std::stoi(fastest))), 1);
  EXPECT_EQ(rooms_on(other), 0);
  ASSERT_EQ(creator->wait(), 0) << creator->output() << slurp(dir_ / "creator.err");

  EXPECT_EQ(printed(creator->output(), "plid"), "1");
  EXPECT_EQ(printed(joiner->output(), "plid"), "2");
  EXPECT_EQ(printed(creator->output(), "current_screen"), "room_wait");
  for (const Process* client : {creator.get(), joiner.get()}) {
    const std::string tms = printed(client->output(), "tms");
    EXPECT_GT(std::atoll(tms.c_str()), 0) << tms;
  }
  EXPECT_GE(std::atoi(printed(joiner->output(), "lx_dynamic2_fastest_ping").c_str()), 0);
  keep("create_room_form.png");
  keep("room_list_red_fox.png");
  fs::current_path(fs::temp_directory_path());
}

// Two new players walk the same arena: one creates a room, the other enters
// it, the creator starts, and each walks three tiles by held keys; each sees
// the other's last target and its figure on that tile's centre.
void expect_both_walked(const Process& creator, const Process& joiner) {
  EXPECT_EQ(printed(creator.output(), "plid"), "1");
  EXPECT_EQ(printed(joiner.output(), "plid"), "2");
  for (const Process* client : {&creator, &joiner}) EXPECT_EQ(printed(client->output(), "game_state"), "0");
  EXPECT_EQ(printed(creator.output(), "pl2xtg"), "660");
  EXPECT_EQ(printed(creator.output(), "pl2ytg"), "300");
  EXPECT_EQ(printed(creator.output(), "player_figure_2"), "660,300");
  EXPECT_EQ(printed(joiner.output(), "pl1xtg"), "20");
  EXPECT_EQ(printed(joiner.output(), "pl1ytg"), "60");
  EXPECT_EQ(printed(joiner.output(), "player_figure_1"), "20,60");
}

TEST_F(RoomsEndToEnd, TwoGuestsStartAMatchAndSeeEachOtherWalk) {
  std::unique_ptr<Process> rooms, web;
  const std::string web_root = start_room_and_web(rooms, web);
  ASSERT_FALSE(web_root.empty());

  fs::current_path(dir_);
  auto creator = start_client("match_creator.script", web_root, "creator");
  ASSERT_TRUE(creator->wait_for_output("plid=1", std::chrono::seconds(60))) << creator->output() << slurp(dir_ / "creator.err");
  auto joiner = start_client("match_joiner.script", web_root, "joiner");
  ASSERT_EQ(joiner->wait(), 0) << joiner->output() << slurp(dir_ / "joiner.err");
  ASSERT_EQ(creator->wait(), 0) << creator->output() << slurp(dir_ / "creator.err");
  expect_both_walked(*creator, *joiner);
  for (const char* picture : {"match_e2e_room_wait_creator.png", "match_e2e_creator.png", "match_e2e_joiner.png"})
    keep(picture);
  fs::current_path(fs::temp_directory_path());
}

// The same with the creator's game running its own services (no web root)
// and the second game pointed at them.
TEST_F(RoomsEndToEnd, ASecondGameJoinsTheEmbeddedServicesOfTheFirstAndTheyWalk) {
  fs::create_directories(dir_ / "creator");
  fs::current_path(dir_);
  Process creator({BOOMGRID_BINARY, "--headless", "--trace", "--script",
                   std::string(BOOMGRID_SCRIPTS) + "/match_creator.script",
                   "--data-dir", (dir_ / "creator").string()},
                  dir_ / "creator.out", dir_ / "creator.err", true);
  ASSERT_TRUE(creator.wait_for_output("plid=1", std::chrono::seconds(60))) << creator.output() << slurp(dir_ / "creator.err");
  const std::string log = slurp(dir_ / "creator.err");
  const std::string marker = "Embedded services: web service at ";
  const size_t at = log.find(marker);
  ASSERT_NE(at, std::string::npos) << log;
  std::string web_root = log.substr(at + marker.size());
  web_root = web_root.substr(0, web_root.find_first_of(" ,\n"));
  if (!web_root.ends_with("/")) web_root += "/";
  auto joiner = start_client("match_joiner.script", web_root, "joiner");
  ASSERT_EQ(joiner->wait(), 0) << joiner->output() << slurp(dir_ / "joiner.err");
  ASSERT_EQ(creator.wait(), 0) << creator.output() << slurp(dir_ / "creator.err");
  expect_both_walked(creator, *joiner);
  fs::current_path(fs::temp_directory_path());
}

// The web service's content with the arena left open: the same files, but a
// client configuration in which a light block is one chance in a billion,
// so two players can walk to each other without first bombing a way.
fs::path open_arena_assets(const fs::path& dir) {
  const fs::path assets = dir / "open_arena_assets";
  fs::create_directories(assets / "content");
  for (const fs::directory_entry& entry : fs::directory_iterator(BOOMGRID_WEB_ASSETS)) {
    if (entry.path().filename() == "content") continue;
    fs::create_directory_symlink(fs::canonical(entry.path()), assets / entry.path().filename());
  }
  const fs::path content = fs::path(BOOMGRID_WEB_ASSETS) / "content";
  for (const fs::directory_entry& entry : fs::directory_iterator(content))
    fs::copy_file(entry.path(), assets / "content" / entry.path().filename());
  std::string config = slurp(content / "client_config.json");
  const std::string key = "\"client_light_block_random\": ";
  const size_t at = config.find(key);
  if (at == std::string::npos) return {};
  const size_t value = at + key.size();
  config.replace(value, config.find_first_of(",\n}", value) - value, "1000000000");
  std::ofstream(assets / "content" / "client_config.json") << config;
  return assets;
}

struct StoredPlayer {
  std::int64_t score = -1;
  std::int64_t kill = 0, death = 0, bombs_placed = 0, matches_played = 0;
};

// What the web service keeps of a player, read through its own storage.
std::optional<StoredPlayer> stored_player(const fs::path& web_data, const std::string& name) {
  boomgrid::web::DatabaseConfig config;
  config.url = boomgrid::web::default_sqlite_url(web_data.string());
  boomgrid::web::Database db(config);
  return db.read([&](boomgrid::web::SqlConnection& c) -> std::optional<StoredPlayer> {
    const auto account = boomgrid::web::find_account_by_name(c, name);
    if (!account) return std::nullopt;
    const auto counter = [&](const char* counter_name) {
      return boomgrid::web::counter_total(c, account->id, counter_name);
    };
    return StoredPlayer{.score = account->score,
                        .kill = counter("kill"),
                        .death = counter("death"),
                        .bombs_placed = counter("bombs_placed"),
                        .matches_played = counter("matches_played")};
  });
}

// Two new players register and log in through the game, meet in "Red Fox"
// and play: the creator walks to the other, waits for the start's guard to
// pass, and kills it with a bomb. The service then holds the kill, the bomb
// and the creator's points for the one, the death for the other.
TEST_F(RoomsEndToEnd, TwoNewAccountsPlayAKillAndTheServiceKeepsTheScoreAndTheBadgeCounts) {
  std::unique_ptr<Process> rooms, web;
  const std::string web_root = start_open_arena(rooms, web);
  ASSERT_FALSE(web_root.empty());
  auto killer = start_client("kill_creator.script", web_root, "killer");
  ASSERT_TRUE(killer->wait_for_output("plid=1", std::chrono::seconds(60))) << killer->output() << slurp(dir_ / "killer.err");
  auto victim = start_client("kill_joiner.script", web_root, "victim");
  ASSERT_EQ(victim->wait(), 0) << victim->output() << slurp(dir_ / "victim.err");
  ASSERT_EQ(killer->wait(), 0) << killer->output() << slurp(dir_ / "killer.err");
  keep("kill_e2e_creator.png");
  keep("kill_e2e_joiner.png");
  fs::current_path(fs::temp_directory_path());

  // The victim's own game names the killer; the killer's took the kill's points.
  EXPECT_EQ(printed(victim->output(), "pl2killedby"), "1");
  EXPECT_EQ(printed(victim->output(), "my_match_score"), "0");
  const double points = std::atof(printed(killer->output(), "my_match_score").c_str());
  EXPECT_GE(points, 1);
  EXPECT_EQ(printed(killer->output(), "my_score"), printed(killer->output(), "my_match_score"));

  // Everything sent has been answered; the service ends and its file is read.
  web.reset();
  const auto ember = stored_player(dir_ / "web", "Ember42");
  const auto frost = stored_player(dir_ / "web", "Frost17");
  ASSERT_TRUE(ember && frost) << slurp(dir_ / "webd.log");
  EXPECT_EQ(ember->score, static_cast<std::int64_t>(points));
  EXPECT_EQ(ember->kill, 1);
  EXPECT_EQ(ember->bombs_placed, 1);
  EXPECT_EQ(ember->death, 0);
  EXPECT_EQ(ember->matches_played, 1);
  EXPECT_EQ(frost->score, 0);
  EXPECT_EQ(frost->death, 1);
  EXPECT_EQ(frost->kill, 0);
  EXPECT_EQ(frost->bombs_placed, 0);
  EXPECT_EQ(frost->matches_played, 1);
}

// Coins into a player's account, as its matches would have paid them,
// through the web service's own storage while the service runs.
bool give_coins(const fs::path& web_data, const std::string& name, std::int64_t coins) {
  boomgrid::web::DatabaseConfig config;
  config.url = boomgrid::web::default_sqlite_url(web_data.string());
  boomgrid::web::Database db(config);
  return db.write([&](boomgrid::web::SqlConnection& c) {
    const auto account = boomgrid::web::find_account_by_name(c, name);
    if (account) boomgrid::web::add_coins(c, account->id, coins);
    return account.has_value();
  });
}

// A new player buys a shield with the coins of its first matches, from the
// store its empty inventory opens, and enters a room: the match starts with
// the shield, and the creator's bomb takes the shield, not the player. The
// creator's second bomb ends the match, and both see their badges pop up.
TEST_F(RoomsEndToEnd, ABoughtShieldTakesTheFlameOfAMatchAndThePlayerStays) {
  std::unique_ptr<Process> rooms, web;
  const std::string web_root = start_open_arena(rooms, web);
  ASSERT_FALSE(web_root.empty());
  auto registering = start_client("shield_register.script", web_root, "shielded");
  ASSERT_EQ(registering->wait(), 0) << registering->output() << slurp(dir_ / "shielded.err");
  ASSERT_TRUE(give_coins(dir_ / "web", "Aegis9", 6));
  auto creator = start_client("shield_creator.script", web_root, "creator");
  ASSERT_TRUE(creator->wait_for_output("plid=1", std::chrono::seconds(60))) << creator->output() << slurp(dir_ / "creator.err");
  auto shielded = start_client("shield_joiner.script", web_root, "shielded");
  ASSERT_EQ(shielded->wait(), 0) << shielded->output() << slurp(dir_ / "shielded.err");
  ASSERT_EQ(creator->wait(), 0) << creator->output() << slurp(dir_ / "creator.err");
  for (const char* picture : {"shield_e2e_inventory.png", "shield_e2e_joiner_shielded.png",
                              "shield_e2e_joiner_after_the_hit.png", "shield_e2e_creator.png",
                              "shield_e2e_joiner_badge_popup.png", "shield_e2e_creator_badge_popup.png"})
    keep(picture);
  fs::current_path(fs::temp_directory_path());

  EXPECT_EQ(printed(shielded->output(), "plid"), "2");
  EXPECT_EQ(printed(shielded->output(), "pl2dead"), "0");
  EXPECT_EQ(printed(shielded->output(), "alive_player_amount"), "2");
  // After the shield's hit, before the second bomb (the last print of each).
  EXPECT_EQ(printed(creator->output(), "alive_player_amount"), "2");
  EXPECT_NE(creator->output().find("pl2dead=0"), std::string::npos);
  // The second bomb's match end: the creator's first popup is its first
  // match or its first kill, whichever answer came first.
  const std::string first_popup = printed(creator->output(), "gui_badge_popup.txt_badge_name");
  EXPECT_TRUE(first_popup == "First Match" || first_popup == "First Blast") << first_popup;
}

// The README's first command: no web root, so the game runs its own web
// service and room server on loopback, and a new player gets into a room.
TEST_F(RoomsEndToEnd, WithoutAWebRootTheGamePlaysAgainstItsOwnServices) {
  fs::create_directories(dir_ / "player");
  Process game({BOOMGRID_BINARY, "--headless", "--trace", "--script", std::string(BOOMGRID_SCRIPTS) + "/embedded.script",
                "--data-dir", (dir_ / "player").string()},
               dir_ / "player.out", dir_ / "player.err", true);
  ASSERT_TRUE(game.started());
  ASSERT_EQ(game.wait(), 0) << game.output() << slurp(dir_ / "player.err");
  EXPECT_EQ(printed(game.output(), "lx_dynamic2_server_list_array"), "1");
  EXPECT_EQ(printed(game.output(), "lx_dynamic2_fastest_server"), "127.0.0.1");
  EXPECT_EQ(printed(game.output(), "plid"), "1");
  EXPECT_GT(std::atoll(printed(game.output(), "tms").c_str()), 0);
  // The services keep their data in the player's data folder.
  EXPECT_TRUE(fs::exists(dir_ / "player" / "embedded" / "web"));
  EXPECT_NE(slurp(dir_ / "player.err").find("Embedded services: web service at http://127.0.0.1:"), std::string::npos);
}

// Every value a script printed under `name`, in order.
std::vector<std::string> all_printed(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  std::string line;
  std::vector<std::string> values;
  while (std::getline(lines, line))
    if (line.starts_with(name + "=")) values.push_back(line.substr(name.size() + 1));
  return values;
}

// Three players in one match; after the first digest point the grid of one
// of them is changed behind its back. The room server's log names that
// client's slot at the second point and nobody at the first.
TEST_F(RoomsEndToEnd, TheRoomServerNamesTheClientWhoseGridWasChangedAtThatPoint) {
  std::unique_ptr<Process> rooms, web;
  const std::string web_root = start_room_and_web(rooms, web);
  ASSERT_FALSE(web_root.empty());

  fs::current_path(dir_);
  auto creator = start_client("digest_creator.script", web_root, "creator");
  ASSERT_TRUE(creator->wait_for_output("plid=1", std::chrono::seconds(60))) << creator->output() << slurp(dir_ / "creator.err");
  auto joiner = start_client("digest_joiner.script", web_root, "joiner");
  ASSERT_TRUE(joiner->wait_for_output("plid=2", std::chrono::seconds(60))) << joiner->output() << slurp(dir_ / "joiner.err");
  auto changed = start_client("digest_tampered_joiner.script", web_root, "changed", {"--test-hooks"});
  ASSERT_EQ(changed->wait(), 0) << changed->output() << slurp(dir_ / "changed.err");
  ASSERT_EQ(joiner->wait(), 0) << joiner->output() << slurp(dir_ / "joiner.err");
  ASSERT_EQ(creator->wait(), 0) << creator->output() << slurp(dir_ / "creator.err");
  fs::current_path(fs::temp_directory_path());
  EXPECT_EQ(printed(changed->output(), "plid"), "3");

  const std::vector<std::string> points = all_printed(creator->output(), "match_digest_point");
  const std::vector<std::string> digests = all_printed(creator->output(), "match_digest");
  ASSERT_EQ(points.size(), 2u) << creator->output();
  ASSERT_EQ(digests.size(), 2u) << creator->output();
  EXPECT_EQ(all_printed(joiner->output(), "match_digest_point"), points);
  EXPECT_EQ(all_printed(changed->output(), "match_digest_point"), points);
  EXPECT_EQ(all_printed(joiner->output(), "match_digest"), digests);
  const std::vector<std::string> changed_digests = all_printed(changed->output(), "match_digest");
  ASSERT_EQ(changed_digests.size(), 2u);
  EXPECT_EQ(changed_digests[0], digests[0]);
  EXPECT_NE(changed_digests[1], digests[1]);

  const std::string log = slurp(dir_ / "roomd.log");
  EXPECT_NE(log.find("room 1 slot 3: match digest differs from the others at point " + points[1]), std::string::npos) << log;
  size_t mentions = 0;
  for (size_t at = log.find("match digest"); at != std::string::npos; at = log.find("match digest", at + 1)) ++mentions;
  EXPECT_EQ(mentions, 1u) << log;
}

// A real match of three players recorded by boomgrid-roomd --record, then
// watched again with boomgrid --replay: the watcher reaches the same digest
// at every point the players sent, and ends with the one they had.
TEST_F(RoomsEndToEnd, AMatchRecordedByTheRoomServerReplaysToThePlayersDigest) {
  const fs::path recordings = dir_ / "recordings";
  fs::create_directories(recordings);
  std::unique_ptr<Process> rooms, web;
  const std::string web_root = start_room_and_web(rooms, web, {}, {"--record", recordings.string()});
  ASSERT_FALSE(web_root.empty());

  fs::current_path(dir_);
  auto creator = start_client("digest_creator.script", web_root, "creator");
  ASSERT_TRUE(creator->wait_for_output("plid=1", std::chrono::seconds(60))) << creator->output() << slurp(dir_ / "creator.err");
  auto second = start_client("digest_joiner.script", web_root, "second");
  ASSERT_TRUE(second->wait_for_output("plid=2", std::chrono::seconds(60))) << second->output() << slurp(dir_ / "second.err");
  auto third = start_client("digest_joiner.script", web_root, "third");
  ASSERT_EQ(third->wait(), 0) << third->output() << slurp(dir_ / "third.err");
  ASSERT_EQ(second->wait(), 0) << second->output() << slurp(dir_ / "second.err");
  ASSERT_EQ(creator->wait(), 0) << creator->output() << slurp(dir_ / "creator.err");
  fs::current_path(fs::temp_directory_path());
  const std::vector<std::string> digests = all_printed(creator->output(), "match_digest");
  ASSERT_EQ(digests.size(), 2u) << creator->output();

  // The room ends with its last player; its file is complete then.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (slurp(dir_ / "roomd.log").find("room 1 ended") == std::string::npos && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(recordings)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().ends_with("-room1-Red_Fox.rec")) << files[0];
  const std::string recording = slurp(files[0]);
  EXPECT_EQ(recording.find('|'), std::string::npos) << "the envelope's digest is left out";

  Process replay({BOOMGRID_BINARY, "--replay", files[0].string(), "--replay-instant"}, dir_ / "replay.out",
                 dir_ / "replay.err", true);
  ASSERT_EQ(replay.wait(), 0) << replay.output() << slurp(dir_ / "replay.err");
  EXPECT_EQ(printed(replay.output(), "match_digest"), digests[1]) << replay.output();
  const std::vector<std::string> points = all_printed(replay.output(), "replay_point");
  size_t compared = 0;
  for (const std::string& point : points) {
    if (point.find("players=<none>") != std::string::npos) continue;
    ++compared;
    EXPECT_NE(point.find("agree=1"), std::string::npos) << point;
  }
  EXPECT_EQ(compared, 2u) << replay.output();

  // Watched on the match screen, headless on the loop's virtual time: the
  // same digests at the end, and pictures of it as it went.
  const fs::path shots = fs::path(BOOMGRID_SCREENSHOTS) / "replay";
  fs::remove_all(shots);
  fs::create_directories(shots);
  fs::copy_file(files[0], shots / "recording.rec");  // beside the pictures it made
  Process watched({BOOMGRID_BINARY, "--replay", files[0].string(), "--headless", "--manual-clock", "--replay-screenshots",
                   shots.string(), "--replay-screenshot-every", "2000"},
                  dir_ / "watched.out", dir_ / "watched.err", true);
  ASSERT_EQ(watched.wait(), 0) << watched.output() << slurp(dir_ / "watched.err");
  EXPECT_EQ(watched.output(), replay.output());
  EXPECT_TRUE(fs::exists(shots / "replay_end.png"));
  size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(shots)) pictures += entry.path().extension() == ".png";
  EXPECT_GE(pictures, 3u) << "the end and at least two on the way";
}

}  // namespace
