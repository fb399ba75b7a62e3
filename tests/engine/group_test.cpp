// Taking many children out of a group at once: the ones named leave in one pass, are no
// longer the group's (each may be inserted elsewhere), are not marked removed, and the others
// keep their order; names that are not children change nothing.
#include <gtest/gtest.h>

#include "engine/group.h"
#include "engine/shapes.h"

namespace {

TEST(GroupDetach, ManyChildrenLeaveAtOnceAndTheRestKeepTheirOrder) {
  auto group = engine::Group::create();
  std::vector<std::shared_ptr<engine::Rect>> rects;
  for (int i = 0; i < 10; ++i) rects.push_back(group->add<engine::Rect>(1, 1));
  auto stranger = std::make_shared<engine::Rect>(1, 1);

  group->detach({rects[0].get(), rects[3].get(), rects[4].get(), rects[9].get(), stranger.get()});

  const std::vector<size_t> kept{1, 2, 5, 6, 7, 8};
  ASSERT_EQ(group->numChildren(), kept.size());
  for (size_t at = 0; at < kept.size(); ++at) EXPECT_EQ(group->child(at), rects[kept[at]]);
  for (const size_t gone : {0, 3, 4, 9}) {
    EXPECT_EQ(rects[gone]->parent(), nullptr);
    EXPECT_FALSE(rects[gone]->isRemoved());
  }
  auto other = engine::Group::create();
  other->insert(rects[0]);
  EXPECT_EQ(rects[0]->parent(), other.get());
  EXPECT_EQ(group->numChildren(), 6u);
}

}  // namespace
