#include "client/lobbex/word_filter.h"

#include <re2/re2.h>

#include <algorithm>

namespace boomgrid {
namespace {

constexpr std::string_view non_word = "[^\\p{L}\\p{M}\\p{N}_]";

// Group 1 is the boundary before the word, group 2 the word (any of the
// alternatives); the boundary after it is matched but not consumed by the
// replacement, so that it can serve as the boundary before the next word
// ("bad bad").
std::string whole_word_pattern(const std::vector<std::string>& words) {
  std::string alternatives;
  for (const std::string& word : words) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += "(?:" + word + ")";
  }
  return "(^|" + std::string(non_word) + ")(" + alternatives + ")($|" + std::string(non_word) + ")";
}

re2::RE2::Options word_options() {
  re2::RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  return options;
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
  const re2::RE2::Options options = word_options();
  std::vector<std::string> valid;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    // Alone and without the boundaries an entry compiles in microseconds.
    const re2::RE2 alone("(?:" + word + ")", options);
    if (!alone.ok()) {
      list.rejected.push_back(word + ": " + alone.error());
      continue;
    }
    valid.push_back(word);
  }
  list.accepted = valid.size();
  for (size_t start = 0; start < valid.size(); start += word_list_chunk) {
    const std::vector<std::string> chunk(valid.begin() + static_cast<std::ptrdiff_t>(start),
                                         valid.begin() + static_cast<std::ptrdiff_t>(std::min(start + word_list_chunk, valid.size())));
    auto pattern = std::make_shared<const re2::RE2>(whole_word_pattern(chunk), options);
    if (pattern->ok()) {
      list.patterns.push_back(std::move(pattern));
      continue;
    }
    // Together too large for RE2's memory budget: one pattern per entry.
    for (const std::string& word : chunk) {
      auto single = std::make_shared<const re2::RE2>(whole_word_pattern({word}), options);
      if (single->ok()) {
        list.patterns.push_back(std::move(single));
      } else {
        list.rejected.push_back(word + ": " + single->error());
      }
    }
  }
  return list;
}

std::string filter_words(std::string_view text, const std::vector<std::shared_ptr<const re2::RE2>>& patterns) {
  std::string current(text);
  for (const auto& pattern : patterns) current = mask_matches(current, *pattern);
  return current;
}

}  // namespace boomgrid
