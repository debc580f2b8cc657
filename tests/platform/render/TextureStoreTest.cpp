// Images made when first asked for: not before, exactly once, under the id given at registration,
// and an image added later under the same name wins over a maker that never ran.
#include <gtest/gtest.h>

#include "platform/render/TextureStore.h"

namespace bl {
namespace {

Bitmap Solid(uint8_t value, int size = 2) {
  Bitmap b;
  b.width = b.height = size;
  b.rgba.assign(static_cast<size_t>(size * size * 4), value);
  b.repeat = false;
  return b;
}

TEST(TextureStoreTest, ALazyImageIsMadeOnceWhenFirstAskedFor) {
  TextureStore store;
  int made = 0;
  const TextureId id = store.AddLazy("disc", [&made] {
    ++made;
    return Solid(7);
  });
  EXPECT_EQ(store.Find("disc"), id);
  EXPECT_FALSE(store.IsMade(id));
  EXPECT_EQ(made, 0) << "registering paints nothing";

  const Bitmap* image = store.Get(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(store.IsMade(id));
  EXPECT_EQ(image->name, "disc") << "the store's name, whatever the maker set";
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->rgba[0], 7);
  EXPECT_FALSE(image->repeat) << "the maker's settings are kept";
  store.Get(id);
  store.GetMutable(id);
  EXPECT_EQ(made, 1);
}

TEST(TextureStoreTest, ReplacingALazyImageKeepsItsIdAndDropsTheMaker) {
  TextureStore store;
  int made = 0;
  const TextureId id = store.AddLazy("icon", [&made] {
    ++made;
    return Solid(1);
  });
  Bitmap eager = Solid(9);
  eager.name = "icon";
  EXPECT_EQ(store.Add(eager), id);
  EXPECT_EQ(store.Get(id)->rgba[0], 9);
  EXPECT_EQ(made, 0);

  const uint32_t before = store.Get(id)->version;
  EXPECT_EQ(store.AddLazy("icon", [] { return Solid(3); }), id);
  const Bitmap* redrawn = store.Get(id);
  EXPECT_EQ(redrawn->rgba[0], 3);
  EXPECT_GT(redrawn->version, before) << "a backend must upload the new pixels";
}

}  // namespace
}  // namespace bl
