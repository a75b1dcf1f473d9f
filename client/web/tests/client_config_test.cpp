/*
 * Feeds hand-built answers to a ClientConfig and checks the outcome, the typed fields, the key
 * table and the drop list. The fields and the two containers follow different rules: a setup reset
 * empties the containers but leaves the fields, while the next successful answer sets the fields
 * anew. The outcome depends on the order of the steps inside, because the drop table is processed
 * before the version is compared. A last test covers the status line, which is built from the same
 * kind of form answer.
 */
#include "client/web/client_config.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/web/server_status.h"

namespace boomgrid {
namespace {

constexpr double kAppVersion = 8;

// Lays the pairs out as numbered fields: pair 0 becomes cck_0 for the key and ccv_0 for the value,
// and cck_count holds the number of pairs.
FormFields config_answer(std::vector<std::pair<std::string, std::string>> pairs) {
  FormFields answer{{"ok", "1"}, {"cck_count", std::to_string(pairs.size())}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    answer.set("cck_" + std::to_string(i), pairs[i].first);
    answer.set("ccv_" + std::to_string(i), pairs[i].second);
  }
  return answer;
}

// Weights 2, 0 and 1 expand to {0, 0, 2}. The ready cases include this pair because an answer
// without a drop table ends as bad_drop_table.
const std::pair<std::string, std::string> kDropTable{"client_bonus_pack_drop_array", "[[0,2],[1,0],[2,1]]"};

TEST(ClientConfig, FieldsAreNotANumberUntilTheirKeyArrives) {
  ClientConfig config;
  EXPECT_TRUE(std::isnan(config.bomb_exp_time));
  EXPECT_TRUE(std::isnan(config.max_score_gain_limit));
  // Comparisons with NaN are false both ways, so a rule that tests such a field in either
  // direction does not apply until the key arrives.
  EXPECT_FALSE(config.bomb_exp_time > 0 || config.bomb_exp_time <= 0);

  ASSERT_EQ(config.client_config_received(
                config_answer({{"client_bomb_exp_time", "2500"}, {"unused_key", "x"}, kDropTable}), kAppVersion),
            ClientConfigOutcome::ready);
  EXPECT_EQ(config.bomb_exp_time, 2500);
  EXPECT_TRUE(std::isnan(config.sudden_death_onset_ms));
  // A key with no field of its own is still kept in the table.
  EXPECT_EQ(config.client_config.at("unused_key"), "x");
  EXPECT_EQ(config.bonus_pack_drop_array_processed, (std::vector<int>{0, 0, 2}));

  // A failed request changes no field.
  EXPECT_EQ(config.client_config_received(FormFields{{"ok", "-1"}}, kAppVersion), ClientConfigOutcome::unreachable);
  EXPECT_EQ(config.bomb_exp_time, 2500);

  // setup empties the table and the list; the fields stay until the next
  // answer, which has no fuse time this time.
  config.reset_for_setup();
  EXPECT_TRUE(config.client_config.empty());
  EXPECT_TRUE(config.bonus_pack_drop_array_processed.empty());
  EXPECT_EQ(config.bomb_exp_time, 2500);
  // The text "soon" is not a number, so the field returns to NaN instead of keeping the earlier
  // 2500.
  ASSERT_EQ(config.client_config_received(config_answer({{"client_bomb_exp_time", "soon"}, kDropTable}), kAppVersion),
            ClientConfigOutcome::ready);
  EXPECT_TRUE(std::isnan(config.bomb_exp_time));
}

TEST(ClientConfig, TwoAnswersInOnePassDoubleTheDropList) {
  ClientConfig config;
  ASSERT_EQ(config.client_config_received(config_answer({kDropTable}), kAppVersion), ClientConfigOutcome::ready);
  // No reset_for_setup comes between the two answers, so the second expansion is appended to the
  // first.
  ASSERT_EQ(config.client_config_received(config_answer({kDropTable}), kAppVersion), ClientConfigOutcome::ready);
  EXPECT_EQ(config.bonus_pack_drop_array_processed, (std::vector<int>{0, 0, 2, 0, 0, 2}));
}

TEST(ClientConfig, VersionLock) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
    ClientConfigOutcome outcome;
  };
  // The minimum is inclusive: 8 admits version 8 and 9 locks it. The last two rows would also
  // lock, but their drop table fails first and decides the outcome.
  const Case cases[] = {
      {"minimum 9 locks version 8", {{"client_app_min_version", "9"}, kDropTable}, ClientConfigOutcome::locked},
      {"minimum 8 lets it play", {{"client_app_min_version", "8"}, kDropTable}, ClientConfigOutcome::ready},
      {"no minimum never locks", {kDropTable}, ClientConfigOutcome::ready},
      {"no drop table stops before the check", {{"client_app_min_version", "9"}}, ClientConfigOutcome::bad_drop_table},
      {"a broken drop table too",
       {{"client_app_min_version", "9"}, {"client_bonus_pack_drop_array", "[[0,"}},
       ClientConfigOutcome::bad_drop_table},
  };
  for (const auto& c : cases) {
    ClientConfig config;
    EXPECT_EQ(config.client_config_received(config_answer(c.pairs), kAppVersion), c.outcome) << c.name;
  }
}

TEST(ClientConfig, AWrongCountReadsOnlyWhatTheAnswerHolds) {
  ClientConfig config;
  FormFields answer = config_answer({kDropTable, {"client_bomb_exp_time", "2000"}});
  // The count claims four billion pairs while the answer holds two. Reading has to end at the
  // pairs present, which leaves two table entries.
  answer.set("cck_count", "4000000000");
  EXPECT_EQ(config.client_config_received(answer, kAppVersion), ClientConfigOutcome::ready);
  EXPECT_EQ(config.bomb_exp_time, 2000);
  EXPECT_EQ(config.client_config.size(), 2u);
}

TEST(ServerStatus, LineFromTheLanguageTextsAndTheCounts) {
  auto german = [](std::string_view key) -> std::string {
    if (key == "online") return "Online";
    if (key == "players") return "Spieler";
    return "Räume";
  };
  EXPECT_EQ(server_status_line(FormFields{{"ok", "1"}, {"player_count", "12"}, {"room_count", "3"}}, german),
            "Online Spieler: 12   Online Räume: 3");
  // The player count is present here, yet ok=0 alone is enough to give no line.
  EXPECT_EQ(server_status_line(FormFields{{"ok", "0"}, {"player_count", "12"}}, german), std::nullopt);
  EXPECT_EQ(server_status_line(FormFields{{"ok", "-1"}}, german), std::nullopt);
}

}  // namespace
}  // namespace boomgrid
