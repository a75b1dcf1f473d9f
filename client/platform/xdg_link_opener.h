#pragma once
// Opens links with xdg-open, started directly with an argument vector (never
// through a shell). The child is watched on the loop so it is reaped, and a
// launcher that finds no browser is traced as "no browser".
#include <sys/types.h>

#include <string>
#include <vector>

#include "client/platform/event_loop.h"
#include "client/platform/link_opener.h"
#include "client/platform/timer_handle.h"
#include "client/platform/trace.h"

namespace boomgrid {

class XdgLinkOpener final : public LinkOpener {
 public:
  // `launcher` is looked up in PATH unless it contains a slash.
  XdgLinkOpener(EventLoop& loop, Trace trace, std::string launcher = "xdg-open");
  ~XdgLinkOpener() override;
  XdgLinkOpener(const XdgLinkOpener&) = delete;
  XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;

  bool open(std::string_view url) override;

 private:
  void reap_children();

  EventLoop& loop_;
  Trace trace_;
  std::string launcher_;
  std::vector<pid_t> children_;
  TimerHandle reap_timer_;
};

}  // namespace boomgrid
