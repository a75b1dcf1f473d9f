/*
 * Writes each room's lines to a file of its own, opened at the room's first line and closed when
 * the room ends, the size limit is reached or the recorder is destroyed. The map entry outlives a
 * failed opening or a cut-off with a null file, which is how later lines of that room are known to
 * be dropped.
 */
#include "server/room/room_recorder.h"

#include <chrono>
#include <ctime>

#include "common/room_protocol.h"

namespace boomgrid::room {
namespace {

constexpr std::string_view header = "# boomgrid room recording 1\n";
constexpr std::string_view cut_off = "# recording stopped: record_max_bytes reached\n";
constexpr std::size_t name_limit = 40;

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// The header, then the room's name, map and player limit as its creation
// arguments carry them (still encoded: blanks as "%"), so that a replay shows
// the room's own arena and name. Nothing else of the arguments is copied.
std::string header_and_room_note(std::string_view arguments) {
  std::string note(header);
  note += "# room ";
  bool first = true;
  for (std::string_view name : {room_protocol::room_argument::map_id, room_protocol::room_argument::player_limit,
                                room_protocol::room_argument::room_name}) {
    const std::optional<std::string_view> value = room_protocol::last_value(arguments, name);
    if (!value) continue;
    // Gives "name=value" pairs joined by "&"; arguments the room lacks leave no gap or stray
    // separator.
    note += first ? "" : "&";
    first = false;
    note += name;
    note += '=';
    // A control character such as a line feed would break the one-line note. The cast keeps bytes
    // from 0x80 up from counting as negative where char is signed.
    for (char c : *value) note.push_back(static_cast<unsigned char>(c) < 0x20 ? '_' : c);
  }
  note += '\n';
  return note;
}

}  // namespace

RoomRecorder::RoomRecorder(std::filesystem::path dir, std::size_t max_bytes, LogSink log)
    : dir_(std::move(dir)), max_bytes_(max_bytes), log_(std::move(log)) {}

RoomRecorder::~RoomRecorder() {
  for (auto& [room, file] : files_)
    if (file.file) std::fclose(file.file);
}

std::string RoomRecorder::safe_file_name(std::string_view room_name) {
  std::string safe;
  for (char c : room_name) {
    if (safe.size() == name_limit) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    const char kept = plain ? c : '_';
    // Runs of replaced characters shrink to one: "my  map!" becomes "my_map_". The limit of 40
    // counts the characters kept, not those read.
    if (kept == '_' && !safe.empty() && safe.back() == '_') continue;
    safe.push_back(kept);
  }
  return safe.empty() || safe == "_" ? std::string("room") : safe;
}

RoomRecorder::File RoomRecorder::open_for(RoomId room, std::string_view arguments) {
  const std::string name = safe_file_name(room_protocol::last_value(arguments, "d2roomname").value_or(""));
  const std::string stem = utc_stamp() + "-room" + std::to_string(room) + "-" + name;
  File opened;
  // "x": a file of that name (a restart within the second) is never overwritten.
  for (int attempt = 1; attempt <= 9 && !opened.file; ++attempt) {
    // The first try has no number, the later ones end in "-2" to "-9". Any failure to open uses up
    // a try, not just a name already taken.
    const std::string file = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".rec";
    opened.file = std::fopen((dir_ / file).c_str(), "wx");
  }
  if (!opened.file) {
    if (log_) log_("record: cannot create a file for room " + std::to_string(room) + " in " + dir_.string());
    return opened;
  }
  const std::string note = header_and_room_note(arguments);
  std::fwrite(note.data(), 1, note.size(), opened.file);
  opened.bytes = note.size();
  return opened;
}

void RoomRecorder::room_line(RoomId room, std::string_view arguments, Millis now, std::string_view line) {
  auto found = files_.find(room);
  // The result is stored even when opening failed, so the attempt and its log entry are not
  // repeated for every line.
  if (found == files_.end()) found = files_.emplace(room, open_for(room, arguments)).first;
  File& file = found->second;
  if (!file.file) return;
  const std::string stamp = std::to_string(now) + " ";
  const std::size_t size = stamp.size() + line.size() + 1;
  // Keeps room for the closing note, which is 46 bytes: with a limit of 1,000 a line is written
  // only if the file then holds at most 954.
  if (file.bytes + size + cut_off.size() > max_bytes_) {
    std::fwrite(cut_off.data(), 1, cut_off.size(), file.file);
    std::fclose(file.file);
    // Null keeps room_ended and the destructor from closing the file a second time.
    file.file = nullptr;
    if (log_) log_("record: room " + std::to_string(room) + " reached record_max_bytes; its recording stops");
    return;
  }
  std::fwrite(stamp.data(), 1, stamp.size(), file.file);
  std::fwrite(line.data(), 1, line.size(), file.file);
  std::fputc('\n', file.file);
  file.bytes += size;
}

void RoomRecorder::room_ended(RoomId room) {
  auto found = files_.find(room);
  // A room that never had a line recorded has no entry.
  if (found == files_.end()) return;
  if (found->second.file) std::fclose(found->second.file);
  files_.erase(found);
}

}  // namespace boomgrid::room
