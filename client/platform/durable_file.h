#pragma once
// Whole-file writes that survive a crash or power loss at any moment: the
// bytes go to a temporary file in the same folder, are flushed to the disk,
// and the temporary is renamed over the target, and the folder entry is
// flushed too. A reader sees the old file or the new one, never a torn mix.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace boomgrid {

// Replaces `target` with `bytes` (new file mode 0600). False on any failure;
// the old file is then untouched.
[[nodiscard]] bool write_file_durably(const std::filesystem::path& target, std::string_view bytes);

enum class CreateResult { created, already_exists, failed };
// Creates `target` with `bytes` (mode 0600) only if it does not exist yet;
// racing creators agree on one winner's content.
[[nodiscard]] CreateResult create_file_durably(const std::filesystem::path& target,
                                               std::string_view bytes);

// Removes temporaries that a crashed writer of `target` left behind.
void remove_stale_temporaries(const std::filesystem::path& target);

enum class ReadStatus { ok, missing, unreadable };
struct ReadResult {
  ReadStatus status;
  std::string bytes;
};
[[nodiscard]] ReadResult read_whole_file(const std::filesystem::path& path);

}  // namespace boomgrid
