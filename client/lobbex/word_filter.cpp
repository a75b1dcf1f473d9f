#include "client/lobbex/word_filter.h"

#include <re2/re2.h>

namespace boomgrid {
namespace {

constexpr std::string_view non_word = "[^\\p{L}\\p{M}\\p{N}_]";

// Group 1 is the boundary before the word, group 2 the word; the boundary
// after it is matched but not consumed by the replacement, so that it can
// serve as the boundary before the next word ("bad bad").
std::string whole_word_pattern(std::string_view word) {
  return "(^|" + std::string(non_word) + ")((?:" + std::string(word) + "))($|" + std::string(non_word) + ")";
}

// Replaces the word of each match, resuming where the word ended.
std::string mask_matches(std::string_view text, const re2::RE2& pattern) {
  std::string out;
  size_t pos = 0;
  re2::StringPiece groups[3];
  const re2::StringPiece whole(text.data(), text.size());
  while (pos <= text.size() &&
         pattern.Match(whole, pos, text.size(), re2::RE2::UNANCHORED, groups, 3)) {
    if (groups[2].empty()) {
      // A pattern that matches nothing at all cannot mask anything; step on.
      const size_t next = static_cast<size_t>(groups[0].data() - text.data()) + std::max<size_t>(groups[0].size(), 1);
      out.append(text.substr(pos, std::min(next, text.size()) - pos));
      pos = next;
      continue;
    }
    const size_t word_start = static_cast<size_t>(groups[2].data() - text.data());
    out.append(text.substr(pos, word_start - pos));
    out.append(bad_word_mask);
    pos = word_start + groups[2].size();
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace

CompiledWordList compile_word_list(const std::vector<std::string>& words) {
  CompiledWordList list;
  re2::RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  for (const std::string& word : words) {
    if (word.empty()) continue;
    auto pattern = std::make_shared<const re2::RE2>(whole_word_pattern(word), options);
    if (!pattern->ok()) {
      list.rejected.push_back(word + ": " + pattern->error());
      continue;
    }
    list.patterns.push_back(std::move(pattern));
  }
  return list;
}

std::string filter_words(std::string_view text, const std::vector<std::shared_ptr<const re2::RE2>>& patterns) {
  std::string current(text);
  for (const auto& pattern : patterns) current = mask_matches(current, *pattern);
  return current;
}

}  // namespace boomgrid
