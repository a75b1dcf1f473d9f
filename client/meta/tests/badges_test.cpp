// Badge counting and its release, popups on the match screen, and the badge
// list of the character details with its pages.
#include "client/meta/tests/meta_rig.h"
#include "client/platform/display/controls.h"
#include "client/platform/display/text_field.h"

namespace boomgrid::testing {
namespace {

// The tests follow a badge from its trigger to the screen. Triggers are counted in the meta
// object, a match end releases them as web requests which the rig's host records, and the test
// plays the service by answering those calls. Answers that carry a badge feed the popup queue,
// which is advanced by one popup call a frame on the manual clock. The last group feeds a finished
// badge list straight into its completion handler and reads the twelve views page by page.
std::string text_of(const DisplayObject& scope, std::string_view name) {
  auto* field = scope.find_as<TextField>(name);
  return field != nullptr ? field->text() : "<absent>";
}

// Reads the recorded calls without removing them, so a test that looks at a second match end
// clears the host's calls first. Any other web function among them fails the test.
std::vector<std::pair<std::string, std::string>> increments(RigHost& host) {
  std::vector<std::pair<std::string, std::string>> sent;
  for (const WebCall& call : host.calls) {
    EXPECT_EQ(call.function, "badge_increment_counter");
    sent.emplace_back(call.fields.value_or("counter_name"), call.fields.value_or("count"));
  }
  return sent;
}

// One match end as the match calls it: matches_played, then the release.
void match_end(Meta& meta) {
  meta.trigger_badge("matches_played");
  // The release must come last. Before the trigger, it would leave matches_played waiting for the
  // next match end.
  meta.release_badge_buckets();
}

TEST(Badges, ThreeBombsAndADeathGiveThreeRequestsAndTheWinGoesWithTheNextEnd) {
  MetaRig rig;
  for (int i = 0; i < 3; ++i) rig.meta.trigger_badge("bombs_placed");
  rig.meta.trigger_badge("death");
  match_end(rig.meta);
  // Misses the batch just sent and opens the next one, which is why it stands before
  // matches_played further down.
  rig.meta.trigger_badge("matches_won");  // counted after the release of that match end
  EXPECT_EQ(increments(rig.host), (std::vector<std::pair<std::string, std::string>>{
                                      {"bombs_placed", "3"}, {"death", "1"}, {"matches_played", "1"}}));
  EXPECT_EQ(rig.host.calls.front().fields.value_or("user_id"), "17");
  rig.host.calls.clear();
  match_end(rig.meta);
  EXPECT_EQ(increments(rig.host),
            (std::vector<std::pair<std::string, std::string>>{{"matches_won", "1"}, {"matches_played", "1"}}));
}

TEST(Badges, AGuestWhoKillsDiesAndWinsSendsNothing) {
  MetaRig rig;
  // A negative user id marks a guest.
  rig.host.user_id = -3;
  for (const char* name : {"kill", "death", "matches_won", "bombs_placed"}) rig.meta.trigger_badge(name);
  match_end(rig.meta);
  EXPECT_TRUE(rig.host.calls.empty());
}

TEST(Badges, CountsGoToTheNextRoomsMatchEndButNotPastTheLoginScreen) {
  MetaRig rig;
  rig.meta.trigger_badge("kill");
  rig.meta.lobby_setup();  // the room is left mid-match, another is entered
  match_end(rig.meta);
  EXPECT_EQ(increments(rig.host),
            (std::vector<std::pair<std::string, std::string>>{{"kill", "1"}, {"matches_played", "1"}}));
  rig.host.calls.clear();
  rig.meta.trigger_badge("kill");
  // Drops the kill counted just before, so only the new match's own count is sent.
  rig.meta.reset_badge_queues();  // back to the character details through the login screen
  match_end(rig.meta);
  EXPECT_EQ(increments(rig.host), (std::vector<std::pair<std::string, std::string>>{{"matches_played", "1"}}));
}

TEST(Badges, FiveEarnedInOneBurstShowFourPopupsFiveSecondsEachInOrder) {
  MetaRig rig;
  auto scene = std::make_shared<DisplayObject>("match_scene");
  rig.host.screen->add_child(scene);
  rig.host.match_scene = scene.get();
  rig.stage.root().add_child(rig.host.screen);
  // Five different names make five buckets and therefore five requests, whose answers can each
  // bring a badge.
  for (int id = 1; id <= 5; ++id) rig.meta.trigger_badge("c" + std::to_string(id));
  rig.meta.release_badge_buckets();
  ASSERT_EQ(rig.host.calls.size(), 5U);
  // Every answer carries the same badge_name, yet the texts expected below differ by badge_id: the
  // popup's name is looked up by id, not taken from the answer.
  for (int id = 1; id <= 5; ++id)
    rig.host.take_call().answer(FormFields{
        {"ok", "1"}, {"badge_name", "b"}, {"image", "badge_" + std::to_string(id)}, {"badge_id", std::to_string(id)}});
  std::vector<std::pair<int64_t, std::string>> shown;
  std::string last;
  // 500 frames of 50 ms are 25 seconds, enough for four popups of 5 seconds and the closing of the
  // last.
  for (int frame = 0; frame < 500; ++frame) {
    rig.meta.handle_badge_popups();
    DisplayObject* popup = rig.host.screen->find("gui_badge_popup");
    // The popup object stays in the tree after closing, so a hidden one has to count as showing
    // nothing.
    const std::string now = popup != nullptr && popup->visible ? text_of(*popup, "txt_badge_name") : "";
    // Notes a name only when it changes, which gives one entry for each popup with the time it
    // appeared.
    if (now != last && !now.empty()) shown.emplace_back(rig.clock().now_ms(), now);
    last = now;
    rig.clock().advance(50);
  }
  // Times are compared relative to the first popup, so the clock's starting value does not matter.
  // An empty list must not be indexed.
  const int64_t t0 = shown.empty() ? 0 : shown[0].first;
  EXPECT_EQ(shown, (std::vector<std::pair<int64_t, std::string>>{{t0, "<badge_name_1>"},
                                                                  {t0 + 5000, "<badge_name_2>"},
                                                                  {t0 + 10000, "<badge_name_3>"},
                                                                  {t0 + 15000, "<badge_name_4>"}}));
  EXPECT_FALSE(rig.host.screen->find("gui_badge_popup")->visible);
  auto* holder = dynamic_cast<ImageHolder*>(rig.host.screen->find("gui_badge_popup")->find("gui_badge_holder"));
  // The picture left in the holder is the fourth badge's, since the fifth never entered the queue.
  EXPECT_EQ(holder->url(), "http://web.test/badge_image.php?img=badge_4");
}

TEST(Badges, AnAnswerWithoutABadgeOrWithoutOkChangesNothing) {
  MetaRig rig;
  rig.meta.badge_count_updated(FormFields{{"ok", "1"}});
  rig.meta.badge_count_updated(FormFields{{"ok", "0"}, {"badge_name", "x"}, {"badge_id", "1"}});
  EXPECT_TRUE(rig.meta.badges.badges_to_pop_array.waiting().empty());
}

// The character details' badge panel with its page buttons.
class BadgeList : public ::testing::Test {
 protected:
  BadgeList() {
    auto panel = std::make_shared<DisplayObject>("gui_my_badges");
    panel->add_child(std::make_shared<TextField>("gui_txt_my_badges"));
    panel->add_child(std::make_shared<DisplayObject>("gui_badge_list_holder"));
    panel->add_child(std::make_shared<DisplayObject>("button_badgelist_up"));
    panel->add_child(std::make_shared<DisplayObject>("button_badgelist_down"));
    rig.host.screen->add_child(panel);
    rig.stage.root().add_child(rig.host.screen);
  }
  void answer(int count) {
    FormFields list{{"ok", "1"}};
    // The fields count from 0 and the ids from 1: with 13 badges the last entry is
    // badge12_badge_id with the value 13.
    list.set("badge_cnt", count);
    for (int i = 0; i < count; ++i) {
      list.set("badge" + std::to_string(i) + "_badge_id", i + 1);
      list.set("badge" + std::to_string(i) + "_badge_image", "badge_" + std::to_string(i + 1));
    }
    rig.meta.player_get_badges_complete(list);
    // Gives the event loop time to work through the image loads, which follow one another, before
    // the test looks.
    rig.services->loop().run_for(100);
  }
  DisplayObject& find(std::string_view name) { return *rig.host.screen->find(name); }
  // The views are numbered from 1 to 12, whichever page is shown.
  std::string view_name(int k) { return text_of(find("gui_badge_view" + std::to_string(k)), "txt_badge_name"); }

  MetaRig rig;
};

TEST_F(BadgeList, ThirteenBadgesAreTwoPages) {
  // Set by hand so that the test can see the answer take the loading popup away.
  rig.host.loading_shown = true;
  answer(13);
  EXPECT_FALSE(rig.host.loading_shown);
  EXPECT_EQ(rig.meta.badges.badge_loader_ptr, 13);  // every image was tried, one after another
  EXPECT_FALSE(find("button_badgelist_up").visible);
  EXPECT_TRUE(find("button_badgelist_down").visible);
  EXPECT_EQ(view_name(1), "<badge_name_1>");
  EXPECT_EQ(view_name(12), "<badge_name_12>");
  rig.meta.player_badges_next_page();
  EXPECT_TRUE(find("button_badgelist_up").visible);
  EXPECT_FALSE(find("button_badgelist_down").visible);
  EXPECT_EQ(view_name(1), "<badge_name_13>");
  // The second page fills only the first view. The others must be emptied, or the names of the
  // first page would remain in them.
  for (int k = 2; k <= 12; ++k) EXPECT_EQ(view_name(k), "") << k;
  rig.meta.player_badges_prev_page();
  EXPECT_EQ(view_name(2), "<badge_name_2>");
}

TEST_F(BadgeList, AnEmptyListHasNoPageButtonsAndEmptyViews) {
  answer(0);
  EXPECT_FALSE(find("button_badgelist_up").visible);
  EXPECT_FALSE(find("button_badgelist_down").visible);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(view_name(k), "");
}

TEST_F(BadgeList, AFailedListSaysSoAndAGuestCannotOpenThePanel) {
  rig.host.loading_shown = true;
  rig.meta.player_get_badges_complete(FormFields{{"ok", "0"}});
  EXPECT_EQ(rig.host.popups, (std::vector<std::string>{"Error while loading badges"}));
  EXPECT_FALSE(rig.host.loading_shown);
  rig.host.user_id = -1;
  // Hidden beforehand, so a panel that opened for the guest would be noticed.
  find("gui_my_badges").visible = false;
  rig.meta.show_my_badges();
  EXPECT_FALSE(find("gui_my_badges").visible);
  // The popup of the failed list is still recorded, so only the newest one is compared.
  EXPECT_EQ(rig.host.popups.back(), "<badges_na_in_guest_mode>");
}

}  // namespace
}  // namespace boomgrid::testing
