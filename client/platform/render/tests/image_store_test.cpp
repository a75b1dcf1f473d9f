/*
 * Checks the two ways into the ImageStore, files of a folder found by name and encoded bytes added
 * under an address, and the header reader that tells a picture's size without decoding it. A width
 * of 0 from info stands for no picture.
 */
#include <gtest/gtest.h>

#include "client/platform/render/image_store.h"
#include "client/platform/render/picture_size.h"
#include "test_pictures.h"

namespace boomgrid {
namespace {

TEST(ImageStoreTest, PicturesOfTheFolderByName) {
  ImageStore store(testing::make_picture_folder());
  const ImageInfo green = store.info("solid/green");
  EXPECT_EQ(green.w, 20);
  EXPECT_EQ(green.h, 10);
  EXPECT_EQ(store.info("solid/missing").w, 0);
  // The third and fourth names would lead the file system to the existing green.png, so a width of
  // 0 shows that the name itself is refused.
  for (const char* outside : {"../solid/green", "/etc/passwd", "solid/../solid/green", "solid//green", ""}) {
    EXPECT_EQ(store.info(outside).w, 0) << outside;
  }
}

TEST(ImageStoreTest, FetchedPicturesAreCheckedBeforeDecoding) {
  ImageStore store("/nonexistent");
  const std::string url = "http://host/img/flag/de.png";
  EXPECT_EQ(store.info(url).w, 0);
  EXPECT_TRUE(store.add_encoded(url, testing::png_bytes(16, 11, 0xff112233)));
  EXPECT_EQ(store.info(url).w, 16);
  const uint64_t first = store.generation(url);
  EXPECT_TRUE(store.add_encoded(url, testing::png_bytes(8, 8, 0xff112233)));
  EXPECT_NE(store.generation(url), first);  // replaced: textures made from it are remade
  EXPECT_EQ(store.info(url).w, 8);

  EXPECT_FALSE(store.add_encoded("http://host/a", "<html>not found</html>"));
  EXPECT_FALSE(store.add_encoded("http://host/b", ""));
  // A well-formed PNG, one pixel wider than the limit, so it is its size that gets it refused.
  EXPECT_FALSE(store.add_encoded("http://host/c", testing::png_bytes(ImageStore::max_side + 1, 1, 0xff000000)));
  std::string truncated = testing::png_bytes(4, 4, 0xff000000);
  // The PNG signature and header chunk take 33 bytes, so the size can still be read and the
  // failure comes from the missing pixel data.
  truncated.resize(40);
  EXPECT_FALSE(store.add_encoded("http://host/d", truncated));
}

TEST(PictureSize, ReadsPngAndJpegHeaders) {
  const auto png = encoded_picture_size(testing::png_bytes(30, 7, 0xff000000));
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, (std::pair{30, 7}));
  // SOI, an APP0 segment of 4 bytes, then a baseline frame header: 480 high, 640 wide.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80\x03", 18);
  // The frame header gives height before width, high byte first: 01 E0 is 256 + 224 = 480 and 02
  // 80 is 512 + 128 = 640. The result has the width first.
  const auto size = encoded_picture_size(jpeg);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (std::pair{640, 480}));
  EXPECT_FALSE(encoded_picture_size("GIF89a"));
  // Ends in the middle of the segment's length field, so there is no frame header to find.
  EXPECT_FALSE(encoded_picture_size(std::string("\xFF\xD8\xFF\xE0\x00", 5)));
}

}  // namespace
}  // namespace boomgrid
