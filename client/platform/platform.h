#pragma once
// Everything GameRoot may reach outside itself, in one plain aggregate. A
// test or a bot builds one per GameRoot; many can share one EventLoop.
#include <string>

#include "client/platform/ads.h"
#include "client/platform/analytics.h"
#include "client/platform/audio.h"
#include "client/platform/clock.h"
#include "client/platform/event_loop.h"
#include "client/platform/http_client.h"
#include "client/platform/link_opener.h"
#include "client/platform/tcp_socket.h"
#include "client/platform/trace.h"

namespace boomgrid {

class Stage;  // the display list root, client/platform/display/stage.h

struct Platform {
  EventLoop& loop;  // timers, frame tick, posting; TcpSocket is built on it
  const Clock& clock;
  Audio& audio;
  HttpClient& http;
  LinkOpener& links;
  Ads& ads;
  Analytics& analytics;
  Trace trace;             // the debug trace; never shown to the player
  Stage* stage = nullptr;  // supplied by the display backend
  // A touch device: back key, activation and deactivation are hooked. The
  // desktop and headless builds behave as one (Escape is the back key,
  // minimising or losing focus is going to the background).
  bool is_device = true;
  std::string data_dir;            // where SettingsStore::open looks
  TcpSocketOptions tcp_options{};  // for the one room-server connection
};

}  // namespace boomgrid
