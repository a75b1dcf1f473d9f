// Sending a chat line: the word filter, flood control, the pending chat
// fragment that rides along with the next room-wide message, and the line
// shown at once on the sender's own screen.
#include "client/lobbex/kit.h"
#include "client/lobbex/kit_text.h"
#include "client/lobbex/kit_utilities.h"
#include "client/lobbex/word_filter.h"

namespace boomgrid {
namespace {

constexpr std::string_view flood_refusal_text =
    "Please stop spamming the chatbox. You are banned from chatting for 10 seconds.";

}  // namespace

void Kit::lobbex_set_bad_word_array(std::vector<std::string> words) {
  CompiledWordList compiled = compile_word_list(words);
  for (const std::string& rejected : compiled.rejected) trace("Kit: word list entry skipped: " + rejected);
  lx_bad_word_array = std::move(words);
  lx_bad_word_patterns = std::move(compiled.patterns);
}

std::string Kit::lobbex_filter_bad_words(std::string_view text) const {
  return filter_words(text, lx_bad_word_patterns);
}

void Kit::lobbex_chat_send(std::string_view typed, int kind, std::string_view extra) {
  std::string text(typed);
  if (!lx_bad_word_patterns.empty()) {
    std::string filtered = lobbex_filter_bad_words(text);
    if (filtered != text) {
      text = std::move(filtered);
      game_.lobbex_badword_callback();
    }
  }

  const int64_t now = platform_.clock.now_ms();
  const int64_t periods = (now - lx_chat_flood_timer) / lx_chat_flood_timer_amount;
  lx_chat_flood_counter = static_cast<int>(std::max<int64_t>(0, lx_chat_flood_counter - periods));
  if (periods >= 1) lx_chat_flood_timer = now;

  if (lx_chat_flood_counter >= lx_chat_flood_limit) {
    lobbex_error_popup(flood_refusal_text);
    return;
  }
  for (const std::string& recent : lx_chat_flood_array)
    if (recent == text) ++lx_chat_flood_counter;
  lx_chat_flood_array.push_back(text);
  if (lx_chat_flood_array.size() > lx_chat_flood_sample_amount) lx_chat_flood_array.erase(lx_chat_flood_array.begin());

  // "|" cannot travel inside a message, so it is taken out before encoding.
  lx_chat_transfer_data = std::string(lx_filtered_chat_flag ? "&fnewchat=" : "&newchat=") +
                          encode_chat_text(lobbex_replace_all(text, "|", "")) + "&newchatknd=" + kit_text(kind);
  if (!extra.empty()) lx_chat_transfer_data += "&newchatxtra=" + std::string(extra);
  lobbex_ingame_process_new_chat(text, kind, extra, plid);
}

}  // namespace boomgrid
