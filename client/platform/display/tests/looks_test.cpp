/*
 * Checks how a display object steps through its looks: jumping, playing, scripts on arrival,
 * labels, and children that exist or move depending on the look. Jumps work on a clip that stands
 * alone, while playing and enter-frame steps need the clip on a stage, because Stage::tick()
 * drives them. The last test changes the child list in the middle of a tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

TEST(Looks, GotoClampsAndRunsTheScriptOnArrivalOnly) {
  auto clip = make("clip");
  clip->set_total_frames(5);
  std::vector<int> arrivals;
  // Setting a script on look 1, where the clip already stands, does not run it.
  for (int f = 1; f <= 5; ++f) clip->set_frame_script(f, [&arrivals, f] { arrivals.push_back(f); });

  clip->goto_and_stop(3);
  clip->goto_and_stop(3);  // already there
  clip->goto_and_stop(99);
  clip->goto_and_stop(-4);
  // 99 is clamped to look 5 and -4 to look 1. The repeated 3 is no arrival and adds nothing.
  EXPECT_EQ(arrivals, (std::vector<int>{3, 5, 1}));
  EXPECT_FALSE(clip->is_playing());
}

TEST(Looks, PlayAdvancesOneLookPerTickAndLoops) {
  testing::StageFixture f;
  auto clip = make("clip");
  clip->set_total_frames(3);
  f.stage.root().add_child(clip);
  clip->play();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    f.stage.tick();
    seen.push_back(clip->current_frame());
  }
  // The clip starts on look 1, and each tick moves it before the look is read, so 2 comes first.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
}

TEST(Looks, AScriptMayStopOrJumpWhilePlaying) {
  testing::StageFixture f;
  auto clip = make("clip");
  clip->set_total_frames(10);
  f.stage.root().add_child(clip);
  clip->set_frame_script(4, [&] { clip->stop(); });
  clip->set_frame_script(8, [&] { clip->goto_and_play(2); });
  clip->goto_and_play(2);
  // From look 2, two ticks reach look 4, whose script stops the clip; the other three must not
  // move it.
  for (int i = 0; i < 5; ++i) f.stage.tick();
  EXPECT_EQ(clip->current_frame(), 4);
  EXPECT_FALSE(clip->is_playing());
  clip->goto_and_play(7);
  f.stage.tick();  // arrives on 8, which jumps to 2
  EXPECT_EQ(clip->current_frame(), 2);
  EXPECT_TRUE(clip->is_playing());
}

TEST(Looks, LabelsNameLooks) {
  auto clip = make("clip");
  clip->set_total_frames(6);
  clip->set_frame_label("open", 5);
  EXPECT_TRUE(clip->goto_and_stop("open"));
  EXPECT_EQ(clip->current_frame(), 5);
  EXPECT_FALSE(clip->goto_and_play("nowhere"));
  EXPECT_EQ(clip->current_frame(), 5);
  // Looks count from 1, so 0 is free to mean "no such label".
  EXPECT_EQ(clip->frame_of_label("nowhere"), 0);
}

TEST(Looks, ChildFrameRangesDecidePresence) {
  auto clip = make("clip");
  clip->set_total_frames(4);
  auto always = make("always"), middle = make("middle");
  clip->add_child(always);
  clip->add_child(middle);
  clip->set_child_frames(*middle, 2, 3);
  struct Case {
    int frame;
    bool middle_present;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
    clip->goto_and_stop(c.frame);
    EXPECT_TRUE(clip->child_present(*always)) << c.frame;
    EXPECT_EQ(clip->child_present(*middle), c.middle_present) << c.frame;
  }
  // A range of 0 to 0 lifts the limit. The clip still stands on look 4, where the child was absent
  // until now.
  clip->set_child_frames(*middle, 0, 0);
  EXPECT_TRUE(clip->child_present(*middle));
}

TEST(Looks, TweensMoveAChildBetweenKeys) {
  auto clip = make("clip");
  clip->set_total_frames(11);
  auto star = make("star");
  clip->add_child(star);
  TweenKey from{1, 0, 0, 1, 1, 0, 0};
  TweenKey to{11, 100, 50, 2, 2, 90, 1};
  clip->set_child_tween(*star, {to, from});  // order does not matter
  // The tween applies as soon as it is set, without waiting for a jump.
  EXPECT_FLOAT_EQ(star->alpha, 0);
  // Look 6 is (6 - 1) / (11 - 1) = half way, so each value lies midway between its keys.
  clip->goto_and_stop(6);
  EXPECT_FLOAT_EQ(star->x, 50);
  EXPECT_FLOAT_EQ(star->y, 25);
  EXPECT_FLOAT_EQ(star->scale_x, 1.5f);
  EXPECT_FLOAT_EQ(star->rotation, 45);
  EXPECT_FLOAT_EQ(star->alpha, 0.5f);
  clip->goto_and_stop(11);
  EXPECT_FLOAT_EQ(star->x, 100);
}

TEST(Looks, EnterFrameRunsOncePerTickOnlyOnStage) {
  testing::StageFixture f;
  auto clip = make("clip");
  int steps = 0;
  clip->set_enter_frame([&] { ++steps; });
  f.stage.tick();
  // The clip is not on the stage yet, so the tick passes it by.
  EXPECT_EQ(steps, 0);
  f.stage.root().add_child(clip);
  f.stage.tick();
  f.stage.tick();
  EXPECT_EQ(steps, 2);
}

TEST(Looks, ChildrenOutOfTheirLooksDoNotTick) {
  testing::StageFixture f;
  auto clip = make("clip");
  clip->set_total_frames(2);
  auto kid = make("kid");
  clip->add_child(kid);
  clip->set_child_frames(*kid, 2, 2);
  f.stage.root().add_child(clip);
  int steps = 0;
  kid->set_enter_frame([&] { ++steps; });
  f.stage.tick();
  EXPECT_EQ(steps, 0);
  clip->goto_and_stop(2);
  f.stage.tick();
  EXPECT_EQ(steps, 1);
}

// An explosion removes itself from its own step, and may remove a sibling
// that has not had its turn yet.
TEST(Looks, StepsMayRemoveThemselvesAndOthersDuringATick) {
  testing::StageFixture f;
  auto arena = make("arena");
  f.stage.root().add_child(arena);
  auto first = make("first"), second = make("second"), third = make("third");
  arena->add_child(first);
  arena->add_child(second);
  arena->add_child(third);
  std::vector<std::string> ran;
  // The list shrinks from three to one while the tick walks it. The third child must still get its
  // turn, and the second, already removed, must not. The test's own pointers keep both removed
  // objects alive.
  first->set_enter_frame([&] {
    ran.push_back("first");
    first->remove_from_parent();
    arena->remove_child(*second);
  });
  second->set_enter_frame([&] { ran.push_back("second"); });
  third->set_enter_frame([&] { ran.push_back("third"); });
  f.stage.tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(arena->num_children(), 1u);
}

}  // namespace
}  // namespace boomgrid
