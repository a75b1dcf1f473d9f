#pragma once
// The chat word filter. Each entry of the word list is a regular-expression
// pattern (RE2, so no entry can stall the client) matched case-insensitively
// as a whole word and replaced by "%#$@^%$".
//
// RE2's \b knows only ASCII word characters, so "göt" would match inside
// "götveren" and "amk" inside "amkä". The boundary here is Unicode-aware
// instead: a word character is a letter, a combining mark, a digit or "_" of
// any script, and a match must have a non-word character (or the text's
// start or end) on each side.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace boomgrid {

inline constexpr std::string_view bad_word_mask = "%#$@^%$";

// The boundary classes are large automata (about 3 ms to compile each), so
// the entries are compiled together, up to word_list_chunk of them behind one
// pair of boundaries: at each place the entries are tried in list order.
inline constexpr size_t word_list_chunk = 64;

struct CompiledWordList {
  std::vector<std::shared_ptr<const re2::RE2>> patterns;  // applied one after the other
  size_t accepted = 0;                // entries that compiled
  std::vector<std::string> rejected;  // entries that did not compile, with RE2's reason
};

// Compiles each non-empty entry; those that do not compile are left out.
[[nodiscard]] CompiledWordList compile_word_list(const std::vector<std::string>& words);

// The text with every whole-word match masked.
[[nodiscard]] std::string filter_words(std::string_view text,
                                       const std::vector<std::shared_ptr<const re2::RE2>>& patterns);

}  // namespace boomgrid
