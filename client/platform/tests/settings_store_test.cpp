/*
 * Tests the settings store through its files: plain values in one JSON file, the password in a
 * sealed file with a key file beside it. Most tests write through one store, then open another on
 * the same folder to stand for the next run of the program. Others damage, remove or plant files
 * by hand and check what the store makes of them. One test kills a writing process again and again
 * to show that a reader finds only whole files.
 */
#include "client/platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "client/platform/data_dir.h"
#include "client/platform/durable_file.h"
#include "client/platform/tests/temp_dir.h"

namespace boomgrid {
namespace {

constexpr std::string_view kName = "quaxel_shared_obj";

// A file that cannot be opened gives an empty string, not an error.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void put_file(const std::filesystem::path& path, const std::string& text) {
  // The temporary stream closes here, so the text is on disk before the store looks at it.
  std::ofstream(path, std::ios::binary) << text;
}

struct SettingsStoreTest : ::testing::Test {
  testing::TempDir dir;
  SettingsStore open() { return SettingsStore::open(dir.path(), kName); }
};

TEST_F(SettingsStoreTest, MissingEmptyAndStoredTextsDifferAndPersist) {
  {
    SettingsStore store = open();
    EXPECT_TRUE(store.readable());
    EXPECT_EQ(store.read("user_name"), std::nullopt);
    EXPECT_TRUE(store.write("user_name", ""));
    EXPECT_TRUE(store.write("selected_language", "German"));
    EXPECT_TRUE(store.write("rate_notification_counter", "1"));
  }
  SettingsStore reopened = open();
  // An empty text that was written comes back as a value, while a key never written gives nullopt;
  // callers can tell the two apart.
  EXPECT_EQ(reopened.read("user_name"), std::optional<std::string>(""));
  EXPECT_EQ(reopened.read("selected_language"), std::optional<std::string>("German"));
  EXPECT_EQ(reopened.read("rate_notification_counter"), std::optional<std::string>("1"));
  EXPECT_EQ(reopened.read("sound_enabled"), std::nullopt);
}

TEST_F(SettingsStoreTest, AnUnreadableStoreReadsAsEmptyTextForEveryKey) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
  };
  const Case cases[] = {
      {"not JSON", [](const auto& p) { put_file(p, "{\"sound_enabled\": \"tr"); }},
      {"not an object", [](const auto& p) { put_file(p, "[1, 2]"); }},
      {"a folder in its place", [](const auto& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, so one spoiled file cannot influence the next case.
    testing::TempDir case_dir;
    const auto plain = case_dir.path() / "quaxel_shared_obj.json";
    c.spoil(plain);
    SettingsStore store = SettingsStore::open(case_dir.path(), kName);
    EXPECT_FALSE(store.readable()) << c.what;
    for (const char* key : {"sound_enabled", "remember_my_pass", "password"}) {
      // The optional holds an empty text and is not nullopt, so a damaged store does not look like
      // a fresh install.
      EXPECT_EQ(store.read(key), std::optional<std::string>("")) << c.what << " " << key;
    }
  }
}

TEST_F(SettingsStoreTest, WritingAnUnreadableStoreStartsAFreshFile) {
  put_file(dir.path() / "quaxel_shared_obj.json", "garbage");
  {
    SettingsStore store = open();
    ASSERT_FALSE(store.readable());
    EXPECT_TRUE(store.write("music_enabled", "false"));
    // The write reached the disk, but this object keeps answering as unreadable; only a store
    // opened afterwards sees "false".
    EXPECT_EQ(store.read("music_enabled"), std::optional<std::string>("")) << "still unreadable this run";
  }
  SettingsStore next_run = open();
  EXPECT_TRUE(next_run.readable());
  EXPECT_EQ(next_run.read("music_enabled"), std::optional<std::string>("false"));
  EXPECT_EQ(next_run.read("sound_enabled"), std::nullopt);
}

TEST_F(SettingsStoreTest, PasswordIsSealedApartFromThePlainFile) {
  const std::string password = "correct-horse-battery";
  {
    SettingsStore store = open();
    EXPECT_EQ(store.read("password"), std::nullopt);
    ASSERT_TRUE(store.write("user_name", "alice"));
    ASSERT_TRUE(store.write("password", password));
    EXPECT_EQ(store.read("password"), password);
    EXPECT_EQ(file_text(store.plain_path()).find(password), std::string::npos);
    EXPECT_EQ(file_text(store.sealed_path()).find(password), std::string::npos);
    struct stat key_stat {};
    ASSERT_EQ(::stat(store.key_path().c_str(), &key_stat), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(key_stat.st_mode & 0777, 0600u);
  }
  SettingsStore reopened = open();
  EXPECT_EQ(reopened.read("password"), password);
  // Clearing the password stores an empty text, which reads back as "" and not as a missing key.
  ASSERT_TRUE(reopened.write("password", ""));
  EXPECT_EQ(open().read("password"), std::optional<std::string>(""));
}

TEST_F(SettingsStoreTest, PlainPasswordOfAnOlderInstallIsReadThenMovedOnTheNextWrite) {
  const auto plain = dir.path() / "quaxel_shared_obj.json";
  put_file(plain, R"({"user_name": "bob", "password": "old-plain-secret"})");
  SettingsStore store = open();
  EXPECT_EQ(store.read("password"), std::optional<std::string>("old-plain-secret"));
  // Writing an unrelated key is enough to move the password: it leaves the plain file, and the
  // sealed file does not show it in clear.
  ASSERT_TRUE(store.write("remember_my_pass", "true"));
  EXPECT_EQ(file_text(plain).find("old-plain-secret"), std::string::npos);
  EXPECT_EQ(file_text(store.sealed_path()).find("old-plain-secret"), std::string::npos);
  EXPECT_EQ(open().read("password"), std::optional<std::string>("old-plain-secret"));
  EXPECT_EQ(open().read("user_name"), std::optional<std::string>("bob"));
}

TEST_F(SettingsStoreTest, AlteredOrKeylessSealedPasswordReadsAsEmptyText) {
  SettingsStore store = open();
  ASSERT_TRUE(store.write("password", "pw"));
  std::string sealed = file_text(store.sealed_path());
  // Flips one bit and keeps the length, so only a check of the content can notice. The same store
  // object reads the file again below, so the change must be detected at read time.
  sealed.back() ^= 1;
  put_file(store.sealed_path(), sealed);
  EXPECT_EQ(store.read("password"), std::optional<std::string>(""));

  // Restores a good sealed file first, so that the missing key is the only thing wrong in the next
  // read.
  ASSERT_TRUE(store.write("password", "pw"));
  std::filesystem::remove(store.key_path());
  EXPECT_EQ(store.read("password"), std::optional<std::string>(""));
}

TEST_F(SettingsStoreTest, StaleTemporariesOfACrashedWriterAreRemoved) {
  // Opening removes leftovers whose names begin with the store's own file name; the same suffix on
  // another name is left alone.
  put_file(dir.path() / "quaxel_shared_obj.json.tmp.Ab12Cd", "half");
  put_file(dir.path() / "unrelated.tmp.Ab12Cd", "keep");
  (void)open();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "quaxel_shared_obj.json.tmp.Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "unrelated.tmp.Ab12Cd"));
}

// A writer killed at random moments never leaves a torn or empty file: the
// store always holds the initial value or one that was written in full.
TEST_F(SettingsStoreTest, AWriterKilledMidWriteNeverLeavesATornFile) {
  // Puts a whole file in place before the first kill.
  ASSERT_TRUE(open().write("user_name", "initial"));
  // The fixed seed repeats the same delays on each run, though the scheduler still varies where a
  // kill lands.
  std::mt19937 random(12345);
  const std::string padding(2000, 'p');  // several blocks per write
  for (int kill = 0; kill < 50; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SettingsStore store = SettingsStore::open(dir.path(), kName);
      // The child never leaves this loop, so it cannot fall through into the rest of the test; the
      // parent's SIGKILL ends it.
      for (long i = 0;; ++i) {
        std::string value = "v";
        value += std::to_string(kill);
        value += '-';
        value += std::to_string(i);
        // The padding comes last, so a value cut short fails the ends_with() check. A full one
        // reads "v3-17" and then 2000 times "p".
        value += padding;
        (void)store.write("user_name", value);
        // Reports once, after the first write has returned, so the kill lands among the rewrites
        // and not during start-up.
        if (i == 0) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports. The parent has closed its own write end, so a child that
    // died early gives end of file, a result of 0, and a failed check instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<int>(0, 3000)(random));  // pick the moment
    ::kill(child, SIGKILL);
    // Waiting for the child leaves no zombie and makes sure that no writer is active when the file
    // is read.
    int status = 0;
    ::waitpid(child, &status, 0);

    const auto text = file_text(dir.path() / "quaxel_shared_obj.json");
    // With exceptions off, bad JSON gives a discarded value, which is not an object; an empty or
    // missing file therefore fails the next check too.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(json.is_object()) << "torn file after kill " << kill << ": " << text.substr(0, 80);
    const std::string value = json.at("user_name").get<std::string>();
    EXPECT_TRUE(value == "initial" || (value.starts_with("v") && value.ends_with(padding)))
        << value.substr(0, 40);
  }
}

TEST(DataDir, FollowsXdgThenHome) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv() may no longer be valid after setenv().
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(default_data_dir(), std::filesystem::path("/x/data/boomgrid"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  // The fallback can be checked only where HOME holds an absolute path.
  if (home && *home == '/') {
    EXPECT_EQ(default_data_dir(), std::filesystem::path(home) / ".local/share/boomgrid");
  }
  // Puts the variable back for later tests in this process, and removes it if it was not set
  // before.
  if (old_xdg) {
    ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }

  testing::TempDir dir;
  const auto nested = dir.path() / "share" / "boomgrid";
  EXPECT_TRUE(ensure_data_dir(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // A folder that already exists counts as success.
  EXPECT_TRUE(ensure_data_dir(nested));
}

}  // namespace
}  // namespace boomgrid
