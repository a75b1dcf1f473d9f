/*
 * Writes whole files through a temporary in the target's own folder, and reads them back. Both
 * writers share write_temporary, which flushes the content before any final name points at it;
 * rename then replaces the target, or link claims a name that must still be free. Syncing the
 * folder comes last, because the name is stored there and not in the file.
 */
#include "client/platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace boomgrid {

namespace {

constexpr std::string_view kTemporaryMarker = ".tmp.";

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal may interrupt the call before anything is written, which is no failure. A short
    // write is none either: the loop goes on with the bytes that are left.
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool sync_folder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes and flushes a fresh temporary beside target; returns its path.
std::optional<std::filesystem::path> write_temporary(const std::filesystem::path& target,
                                                     std::string_view bytes) {
  std::string name = target.string();
  name += kTemporaryMarker;
  name += "XXXXXX";
  // mkostemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return std::nullopt;
  const std::filesystem::path temporary(pattern.data());
  // Flushed before the caller publishes the name. Otherwise a power loss could leave the final
  // name on a file whose data never reached the disk.
  const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  // close() stands first in the condition so that the descriptor is released even when writing
  // failed; its own error also discards the temporary.
  if (::close(fd) != 0 || !ok) {
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  return temporary;
}

}  // namespace

bool write_file_durably(const std::filesystem::path& target, std::string_view bytes) {
  auto temporary = write_temporary(target, bytes);
  if (!temporary) return false;
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    ::unlink(temporary->c_str());
    return false;
  }
  return sync_folder(target.parent_path());
}

CreateResult create_file_durably(const std::filesystem::path& target, std::string_view bytes) {
  auto temporary = write_temporary(target, bytes);
  if (!temporary) return CreateResult::failed;
  // link() never replaces an existing name, unlike rename().
  const int linked = ::link(temporary->c_str(), target.c_str());
  // Saved at once, since the unlink that follows may overwrite errno.
  const int link_errno = errno;
  ::unlink(temporary->c_str());
  if (linked != 0) return link_errno == EEXIST ? CreateResult::already_exists : CreateResult::failed;
  return sync_folder(target.parent_path()) ? CreateResult::created : CreateResult::failed;
}

void remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryMarker);
  std::error_code ec;
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Matches the marker plus the six characters mkostemp filled in: for "a.db", the 15 characters
    // of "a.db.tmp.Ab12Cd" but not "a.db.tmp.old".
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

ReadResult read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a nonexistent path counts as missing, so a caller can tell a first start from a file it
  // has no permission to read.
  if (fd < 0) return {errno == ENOENT ? ReadStatus::missing : ReadStatus::unreadable, {}};
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      // What was read so far is dropped; a partial file is never returned as content.
      return {ReadStatus::unreadable, {}};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return {ReadStatus::ok, std::move(bytes)};
}

}  // namespace boomgrid
