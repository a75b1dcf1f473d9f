/*
 * Turns the numbered fields of a score answer into display lines, with the count capped before the
 * loop.
 */
#include "client/meta/highscore_text.h"

#include <algorithm>
#include <cmath>

namespace boomgrid {

std::string highscore_list_text(const FormFields& answer) {
  const double count = answer.number_or("score_cnt", 0);
  // The negated comparison also catches NaN, which would pass a test for count < 1.
  if (!(count >= 1)) return {};
  const int rows = static_cast<int>(std::min<double>(std::floor(count), kHighscoreLines));
  std::string text;
  for (int i = 0; i < rows; ++i) {
    const std::string index = std::to_string(i);
    text += std::to_string(i + 1) + "- " + answer.value_or("username_" + index) + " / " +
            answer.value_or("score_" + index) + "\n";
  }
  return text;
}

}  // namespace boomgrid
