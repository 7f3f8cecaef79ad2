// The descriptor cache through walks that hold fewer descriptors than the
// tree is deep, so that folders give theirs up and are opened again.
#include "platform/posix/descriptor_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/common/testing/walk_with_settings.h"
#include "platform/posix/testing/test_tree.h"

namespace tressik {
namespace {

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// named/ is 24 levels deep. At its fifth level, beside the way down, a link
// leads out to other/x, and 30 folders hold a file each. other/x holds a
// chain ten deep and ten more folders, so that it needs its descriptor
// again on the way back up, and its "..", other/, holds folders of the same
// names as the fifth level's with other files: a walk that took other/ for
// the fifth level on the way back up from the link would list those.
void MakeTreeWithALinkOut(const std::string& root) {
  const std::string named = root + "/named";
  test_tree::MakeFolder(named);
  test_tree::MakeDeepTree(named, 24, "d", "leaf.bottom");
  const std::string fifth = named + Repeat("/d", 5);
  test_tree::MakeFolder(root + "/other");
  test_tree::MakeFolder(root + "/other/x");
  for (int i = 0; i < 10; ++i) {
    test_tree::MakeFolder(root + "/other/x/t" + std::to_string(i));
    test_tree::MakeFile(root + "/other/x/t" + std::to_string(i) + "/t.far");
  }
  // Made last, so that tmpfs, which lists the newest entry first, lists the
  // chain and the link before the folders beside them.
  test_tree::MakeDeepTree(root + "/other/x", 10, "e", "g.far");
  for (int i = 0; i < 30; ++i) {
    const std::string name = "/s" + std::to_string(i);
    test_tree::MakeFolder(fifth + name);
    test_tree::MakeFile(fifth + name + "/f.in" + std::to_string(i));
    test_tree::MakeFolder(root + "/other" + name);
    test_tree::MakeFile(root + "/other" + name + "/f.outside");
  }
  test_tree::MakeLink("../../../../../../other/x", fifth + "/jump");
}

TEST(DescriptorCacheTest, ABudgetOfThreeWalksTheSameTreeAndStaysInside) {
  // On tmpfs where there is one: its order of listing makes the walk come
  // back from the link with folders still to list on both sides.
  const std::string root = test_tree::MakeTempFolder(test_tree::TmpfsOrTmp());
  MakeTreeWithALinkOut(root);
  const WalkSettings unlimited{ReadAheadPolicy::kNever, 1000};
  const ExtensionSet expected = testing::WalkWithSettings(root + "/named", unlimited);
  ASSERT_EQ(expected.count("far"), 1u);
  ASSERT_EQ(expected.count("bottom"), 1u);
  ASSERT_EQ(expected.count("in29"), 1u);
  ASSERT_EQ(expected.count("outside"), 0u);

  const int before = test_tree::OpenDescriptors();
  for (const std::size_t budget : {1, 3}) {
    int most_held = 0;
    const ExtensionSet set = testing::WalkWithSettings(
        root + "/named", {ReadAheadPolicy::kNever, budget},
        [&] { most_held = std::max(most_held, test_tree::OpenDescriptors() - before); });
    EXPECT_EQ(set, expected) << "budget " << budget;
    EXPECT_LE(most_held, static_cast<int>(budget));
    EXPECT_EQ(most_held, static_cast<int>(budget)) << "a tree this deep uses the whole budget";
    EXPECT_EQ(test_tree::OpenDescriptors(), before);
  }
  test_tree::RemoveTree(root);
}

}  // namespace
}  // namespace tressik
