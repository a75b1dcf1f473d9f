// Prints the table of the match's wire variables in Markdown, for the match
// section of docs/PROTOCOL.md (a unit test checks that the document holds it).
#include <iostream>

#include "client/match/rules/match_variables.h"

int main() {
  std::cout << boomgrid::rules::match_variables_markdown();
  return 0;
}
