// Embedded files let go of their memory pages and read back the same afterwards.
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Resources.h"
#include "platform/render/ImageCodec.h"

using platform::Resources;

TEST(Resources, ReleasedFilesReadBackByteForByte) {
  // A file of many pages, one smaller than a page, and one whose pages other files share.
  for (const char* name : {"atlas.png", "data.json", "atlas.xml"}) {
    SCOPED_TRACE(name);
    auto bytes = Resources::get(name);
    ASSERT_FALSE(bytes.empty());
    const std::vector<unsigned char> before(bytes.begin(), bytes.end());
    Resources::release(bytes);
    auto again = Resources::get(name);
    EXPECT_EQ(again.data(), bytes.data());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), again.begin(), again.end()));
  }
  Resources::release({});  // nothing to let go
}

TEST(Resources, AReleasedPictureStillDecodes) {
  auto bytes = Resources::get("bg.png");
  ASSERT_FALSE(bytes.empty());
  const auto first = platform::ImageCodec::decode(bytes);
  ASSERT_TRUE(first.has_value());
  Resources::release(bytes);
  const auto second = platform::ImageCodec::decode(bytes);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(first->rgba, second->rgba);
}

TEST(Resources, TellsItsOwnBytesFromOthers) {
  auto bytes = Resources::get("atlas.xml");
  ASSERT_GT(bytes.size(), 10u);
  const std::vector<unsigned char> copy(bytes.begin(), bytes.end());
  struct Case {
    const char* what;
    std::span<const unsigned char> span;
    bool embedded;
  };
  for (const Case& c : {Case{"the whole file", bytes, true}, Case{"a part of it", bytes.subspan(3, 5), true},
                        Case{"a copy", std::span<const unsigned char>(copy), false}, Case{"nothing", {}, false},
                        Case{"past its end", std::span<const unsigned char>(bytes.data() + 1, bytes.size()), false}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Resources::embeds(c.span), c.embedded);
  }
}
