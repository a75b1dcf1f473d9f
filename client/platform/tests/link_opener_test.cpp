/*
 * Checks which addresses may be opened and how the desktop opener hands them to a launcher
 * program. The XDG tests replace the launcher with a small shell script in a temporary folder and
 * learn what happened from a file it writes or from the trace. As the launcher is a separate
 * process, its outcome arrives later, while the loop runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "client/platform/link_opener.h"
#include "client/platform/tests/temp_dir.h"
#include "client/platform/xdg_link_opener.h"

namespace boomgrid {
namespace {

TEST(LinkOpener, OnlyPlainHttpAndHttpsAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  for (const Case& c : {
           // The scheme is matched without regard to case and needs something after it; a space or
           // line break anywhere refuses the address.
           Case{"https://example.com/store?id=1&x=2", true},
           Case{"HTTP://example.com/", true},
           Case{"https://", false},
           Case{"file:///etc/passwd", false},
           Case{"javascript:alert(1)", false},
           Case{"--help", false},
           Case{"https://example.com/a b", false},
           Case{"https://example.com/\nrm", false},
           Case{"", false},
       }) {
    EXPECT_EQ(is_openable_link(c.url), c.openable) << c.url;
  }
  RecordingLinkOpener recorder;
  EXPECT_TRUE(recorder.open("https://example.com/more"));
  EXPECT_FALSE(recorder.open("file:///x"));
  // The refused address is not recorded.
  EXPECT_EQ(recorder.opened(), std::vector<std::string>{"https://example.com/more"});
}

struct XdgLinkOpenerTest : ::testing::Test {
  testing::TempDir dir;
  RealClock clock;  // the launcher is a real process
  EventLoop loop{clock};
  std::vector<std::string> trace;
  Trace sink = [this](std::string_view line) { trace.emplace_back(line); };

  std::string make_launcher(const std::string& body) {
    const auto path = dir.path() / "fake-xdg-open";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0700);
    return path.string();
  }
  bool traced(std::string_view text) const {
    for (const auto& line : trace) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(XdgLinkOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  const auto out = dir.path() / "args";
  // The script ends each argument with "|". It writes to a .part file and renames it, so once
  // `out` exists its content is whole.
  XdgLinkOpener opener(loop, sink,
                       make_launcher("printf '%s|' \"$@\" > " + out.string() + ".part && mv " +
                                     out.string() + ".part " + out.string()));
  // A shell would split this at ";" and "|" and run the id commands. Arriving unchanged with a
  // single "|" after it proves one untouched argument.
  const std::string url = "https://example.com/?a=1;b=`id`&c=$(id)|x";
  ASSERT_TRUE(opener.open(url));
  ASSERT_TRUE(loop.run_until([&] { return std::filesystem::exists(out); }, 10000));
  std::stringstream args;
  args << std::ifstream(out).rdbuf();
  EXPECT_EQ(args.str(), url + "|");
}

TEST_F(XdgLinkOpenerTest, TracesNoBrowser) {
  XdgLinkOpener missing(loop, sink, (dir.path() / "absent").string());
  EXPECT_FALSE(missing.open("https://example.com/"));
  EXPECT_TRUE(traced("no browser"));

  trace.clear();
  XdgLinkOpener failing(loop, sink, make_launcher("exit 3"));
  // The launcher does start, so open() succeeds; its exit code 3 is known only later and shows up
  // in the trace.
  EXPECT_TRUE(failing.open("https://example.com/"));
  ASSERT_TRUE(loop.run_until([&] { return traced("no browser"); }, 10000));

  trace.clear();
  EXPECT_FALSE(failing.open("file:///etc/passwd"));
  // An address refused for its scheme is not reported as a missing browser.
  EXPECT_FALSE(traced("no browser"));
}

}  // namespace
}  // namespace boomgrid
