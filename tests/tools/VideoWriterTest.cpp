// The AVI writer refuses a picture of another size than the video's rather than read past its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/common/VideoWriter.h"

namespace {

// A valid video that the tests below use as it is or damage in one place. Each picture is 64 * 48
// * 3 = 9216 bytes of flat grey.
VideoWriter::Video TwoFrames() {
    VideoWriter::Video v;
    v.width = 64;
    v.height = 48;
    v.frames.assign(2, std::vector<uint8_t>(size_t(v.width) * v.height * 3, 90));
    return v;
}

TEST(VideoWriter, EncodesPicturesOfTheDeclaredSize) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(VideoWriter::Encode(TwoFrames(), bytes, &error)) << error;
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
}

TEST(VideoWriter, APictureOfTheWrongSizeIsRefused) {
    // Short by one byte, by one row (192 bytes) and by the whole picture, which leaves an empty
    // frame.
    for (int shortBy : {1, 64 * 3, 64 * 48 * 3}) {
        VideoWriter::Video v = TwoFrames();
        // The second frame is the damaged one, so checking only the first would not be enough to
        // pass.
        v.frames[1].resize(v.frames[1].size() - size_t(shortBy));
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(VideoWriter::Encode(v, bytes, &error)) << shortBy;
        EXPECT_NE(error.find("wrong size"), std::string::npos) << error;
    }
    // One byte too many must be refused as well: the size has to match exactly, not merely
    // suffice.
    VideoWriter::Video tooLong = TwoFrames();
    tooLong.frames[0].push_back(0);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(VideoWriter::Encode(tooLong, bytes, &error));
    EXPECT_NE(error.find("wrong size"), std::string::npos) << error;
}

}  // namespace
