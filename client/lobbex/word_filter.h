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

struct CompiledWordList {
  std::vector<std::shared_ptr<const re2::RE2>> patterns;
  std::vector<std::string> rejected;  // entries that did not compile, with RE2's reason
};

// Compiles each non-empty entry; those that do not compile are left out.
[[nodiscard]] CompiledWordList compile_word_list(const std::vector<std::string>& words);

// The text with every whole-word match of every pattern, in list order, masked.
[[nodiscard]] std::string filter_words(std::string_view text,
                                       const std::vector<std::shared_ptr<const re2::RE2>>& patterns);

}  // namespace boomgrid
