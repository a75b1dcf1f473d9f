/*
 * Pins down the display tree: how children are held and ordered, how lookups walk it, and how
 * position, scale and rotation combine on the way to the stage. Parents share ownership of their
 * children, and adding a child elsewhere moves it. Lookups leave out children absent from the
 * current frame, but skip hidden ones just on request; hidden children do not count in bounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/platform/display/shapes.h"
#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

TEST(DisplayTree, AddingMovesAChildFromItsOldParentAndKeepsOrder) {
  auto a = make("a"), b = make("b");
  auto c1 = make("c1"), c2 = make("c2"), c3 = make("c3");
  a->add_child(c1);
  a->add_child(c2);
  a->add_child(c3);
  // Adding c2 to b takes it out of a without a remove call, and the gap closes: c3 moves from
  // index 2 to 1.
  b->add_child(c2);
  EXPECT_EQ(a->num_children(), 2u);
  EXPECT_EQ(c2->parent(), b.get());
  EXPECT_EQ(a->child_index(*c3), 1);
  EXPECT_EQ(a->child_index(*c2), -1);

  a->add_child_at(c2, 0);
  EXPECT_EQ(a->child_at(0), c2.get());
  // The order before this is c2, c1, c3. c2 leaves its old place first, so the top is index 2 and
  // not 3.
  a->add_child(c2);  // re-adding moves it to the top
  EXPECT_EQ(a->child_at(2), c2.get());
}

TEST(DisplayTree, SetChildIndexClampsAndReorders) {
  auto p = make("p");
  for (const char* n : {"a", "b", "c"}) p->add_child(make(n));
  // 99 lies past the end and is cut to the last index, 2.
  p->set_child_index(*p->child("a"), 99);
  EXPECT_EQ(p->child_at(2)->name, "a");
  p->set_child_index(*p->child("a"), 0);
  EXPECT_EQ(p->child_at(0)->name, "a");
  EXPECT_EQ(p->child_at(1)->name, "b");
}

TEST(DisplayTree, AnObjectCannotContainItself) {
  auto a = make("a");
  auto b = make("b");
  a->add_child(b);
  // Either call would close a loop of parents, and a walk up the tree would never end.
  EXPECT_THROW(b->add_child(a), std::invalid_argument);
  EXPECT_THROW(a->add_child(a), std::invalid_argument);
}

TEST(DisplayTree, RemovedChildStaysAliveForTheCaller) {
  auto p = make("p");
  p->add_child(make("kid"));
  std::weak_ptr<DisplayObject> watch = p->child_at(0)->weak_from_this();
  // The returned pointer is the last owner once the parent has let go, which is why the reset
  // below destroys the child.
  DisplayPtr kept = p->remove_child(*p->child_at(0));
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(kept->parent(), nullptr);
  kept.reset();
  EXPECT_TRUE(watch.expired());
}

// root
//  ├ panel (hidden)
//  │   └ ok
//  └ popup
//      ├ box
//      │  └ ok      <- first visible "ok", depth-first
//      └ ok
TEST(DisplayTree, FindIsDepthFirstAndVisibleOnlySkipsHiddenBranches) {
  auto root = make("root");
  auto panel = make("panel");
  panel->visible = false;
  panel->add_child(make("ok"));
  auto popup = make("popup");
  auto box = make("box");
  box->add_child(make("ok", 1));
  popup->add_child(box);
  popup->add_child(make("ok", 2));
  root->add_child(panel);
  root->add_child(popup);

  // x serves as a mark to tell the objects of the same name apart. Without the flag the hidden
  // panel's ok is found, because it comes first.
  EXPECT_EQ(root->find("ok"), panel->child_at(0));
  EXPECT_EQ(root->find("ok", true)->x, 1);
  // A path step may skip levels: this ok lies in box, not directly in popup. An empty step or an
  // empty path finds nothing.
  EXPECT_EQ(root->find_path("popup.ok", true)->x, 1);
  EXPECT_EQ(root->find_path("panel.ok", true), nullptr);
  EXPECT_EQ(root->find_path("panel.ok"), panel->child_at(0));
  EXPECT_EQ(root->find_path("popup..ok"), nullptr);
  EXPECT_EQ(root->find_path(""), nullptr);
  box->visible = false;
  EXPECT_EQ(root->find_path("popup.ok", true)->x, 2);
}

TEST(DisplayTree, ChildrenOutsideTheirLooksAreNotFound) {
  auto clip = make("clip");
  clip->set_total_frames(3);
  auto late = make("late");
  clip->add_child(late);
  // late is present in frames 2 to 3 and the clip starts at frame 1, so it stays a child but
  // lookups miss it until the clip moves.
  clip->set_child_frames(*late, 2, 3);
  EXPECT_EQ(clip->find("late"), nullptr);
  EXPECT_EQ(clip->child("late"), nullptr);
  clip->goto_and_stop(2);
  EXPECT_EQ(clip->find("late"), late.get());
}

TEST(DisplayTree, ShownNeedsAStageAndVisibleAncestors) {
  testing::StageFixture f;
  auto panel = make("panel");
  auto leaf = make("leaf");
  panel->add_child(leaf);
  EXPECT_FALSE(leaf->shown());
  f.stage.root().add_child(panel);
  EXPECT_TRUE(leaf->shown());
  EXPECT_EQ(leaf->stage(), &f.stage);
  panel->visible = false;
  EXPECT_FALSE(leaf->shown());
}

TEST(DisplayTree, CoordinatesFollowPositionScaleAndRotation) {
  auto arena = make("arena", 78, 23);
  arena->scale_x = arena->scale_y = 0.85f;
  auto piece = make("piece", 40, 40);
  piece->rotation = 90;
  arena->add_child(piece);

  // (10, 0) turns into (0, 10), the piece's position makes that (40, 50), the arena scales it to
  // (34, 42.5) and moves it to (112, 65.5).
  const Point p = piece->local_to_stage({10, 0});  // rotated 90 degrees clockwise: +x goes down
  EXPECT_NEAR(p.x, 78 + 0.85f * 40, 1e-3);
  EXPECT_NEAR(p.y, 23 + 0.85f * 50, 1e-3);
  const Point back = piece->stage_to_local(p);
  EXPECT_NEAR(back.x, 10, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST(DisplayTree, BoundsJoinVisiblePresentChildren) {
  auto clip = make("clip", 100, 100);
  auto a = make<Shape>("a", 10, 10);
  a->w = 20;
  a->h = 10;
  auto b = make<Shape>("b", -5, 0);
  b->w = 5;
  b->h = 40;
  clip->add_child(a);
  clip->add_child(b);
  clip->scale_x = 2;
  // a spans x 10 to 30 and b -5 to 0, which join to a width of 35. local_bounds leaves out the
  // clip's own scale, while width() applies it: 35 * 2 = 70.
  const Rect r = clip->local_bounds();
  EXPECT_FLOAT_EQ(r.x, -5);
  EXPECT_FLOAT_EQ(r.w, 35);
  EXPECT_FLOAT_EQ(r.h, 40);
  EXPECT_FLOAT_EQ(clip->width(), 70);
  b->visible = false;
  EXPECT_FLOAT_EQ(clip->local_bounds().x, 10);
  // With b hidden the left edge is 10, which lands on the stage at 100 + 10 * 2 = 120.
  EXPECT_FLOAT_EQ(clip->bounds_in_stage().x, 120);
}

TEST(DisplayTree, ZeroScaleHitsNothing) {
  auto s = make<Shape>("s");
  s->w = s->h = 10;
  s->scale_x = 0;
  // A scale of 0 has no inverse, so the point comes out as NaN. Ordered comparisons with NaN are
  // false, which keeps the point out of the shape's box.
  const Point local = DrawState{}.then(*s).apply_inverse({1, 1});
  EXPECT_TRUE(std::isnan(local.x));
  EXPECT_FALSE(s->hit_self(local));
}

}  // namespace
}  // namespace boomgrid
