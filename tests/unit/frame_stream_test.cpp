// The line test's counting pattern: frames written and read back, and a table of damaged
// streams with the counts each must give.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "serial/frame_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a contiguous stream of count frames numbered first, first + 1, and so on. The buffer is
// sized to exactly count * kFrameSize, so WriteFrames fills it with no slack at either end.
Bytes Frames(std::uint32_t first, std::size_t count) {
  Bytes bytes(count * kFrameSize);
  WriteFrames(first, count, bytes.data());
  return bytes;
}

TEST(FrameStream, EveryWrittenFrameReadsBackWithItsNumber) {
  // The last start value wraps: with 32 frames from 0xFFFFFFF0, frame 16 carries number 0. The
  // expected value is cast to uint32 so that it wraps the same way.
  for (std::uint32_t first : {0u, 255u, 65535u, 0xFFFFFFF0u}) {
    const Bytes bytes = Frames(first, 32);
    for (std::size_t i = 0; i < 32; ++i) {
      std::uint32_t sequence = 0;
      ASSERT_TRUE(ReadFrame(bytes.data() + i * kFrameSize, &sequence));
      EXPECT_EQ(sequence, static_cast<std::uint32_t>(first + i));
    }
  }
}

TEST(FrameStream, NoShiftedWindowOfTheStreamReadsAsAFrame) {
  const Bytes bytes = Frames(0, 4096);
  // Tries every byte offset at which a whole frame still fits. Only offsets that are multiples of
  // kFrameSize may read as a frame, so a reader sliding byte by byte cannot lock on in the middle
  // of a frame.
  for (std::size_t at = 0; at + kFrameSize <= bytes.size(); ++at) {
    std::uint32_t sequence = 0;
    EXPECT_EQ(ReadFrame(bytes.data() + at, &sequence), at % kFrameSize == 0) << "offset " << at;
  }
}

// All 8 * kFrameSize single-bit flips of one frame are tried, and each must be rejected.
TEST(FrameStream, EverySingleChangedBitIsSeen) {
  const Bytes frame = Frames(1234, 1);
  for (std::size_t byte = 0; byte < kFrameSize; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes changed = frame;
      changed[byte] ^= static_cast<std::uint8_t>(1 << bit);
      std::uint32_t sequence = 0;
      EXPECT_FALSE(ReadFrame(changed.data(), &sequence)) << byte << ":" << bit;
    }
  }
}

// One damaged stream and the four counts the checker must report for it after Finish(kSent).
struct DamageCase {
  const char* name;
  std::function<Bytes()> stream;  // what arrives; 100 frames were sent
  TFrameCounts counts;
};

constexpr std::size_t kSent = 100;

// Removes count bytes starting at offset at, and the caller must keep at + count within the
// stream. The vector is taken by value, so each case edits its own copy.
Bytes Erase(Bytes bytes, std::size_t at, std::size_t count) {
  bytes.erase(bytes.begin() + at, bytes.begin() + at + count);
  return bytes;
}

// Each stream is built by its lambda only when its test runs. Every case assumes kSent frames
// numbered from 0 were sent, so frames absent from a short stream must be accounted for through
// Finish(kSent). In the last case the inner Erase removes frames 50 to 51 first, so the later
// erase at 10 * kFrameSize still hits the first byte of frame 10.
const DamageCase kDamage[] = {
    {"whole", [] { return Frames(0, kSent); }, {kSent, 0, 0, 0}},
    {"nothing arrives", [] { return Bytes(); }, {0, kSent, 0, 0}},
    {"one byte lost in frame 10",
     [] { return Erase(Frames(0, kSent), 10 * kFrameSize + 3, 1); },
     {kSent - 1, 0, 1, 0}},
    {"one byte changed in frame 10",
     [] {
       Bytes b = Frames(0, kSent);
       // Flips one bit of byte 7 of frame 10. The single-bit test above requires ReadFrame to
       // reject such a change.
       b[10 * kFrameSize + 7] ^= 0x40;
       return b;
     },
     {kSent - 1, 0, 1, 0}},
    {"frames 10 to 12 lost",
     [] { return Erase(Frames(0, kSent), 10 * kFrameSize, 3 * kFrameSize); },
     {kSent - 3, 3, 0, 0}},
    {"a stray byte before frame 10",
     [] {
       Bytes b = Frames(0, kSent);
       // Inserting at the frame boundary shifts every later frame by one byte. The first count
       // stays kSent, so the checker must realign and still accept every frame after the stray
       // byte.
       b.insert(b.begin() + 10 * kFrameSize, 0x00);
       return b;
     },
     {kSent, 0, 1, 0}},
    {"frames 20 and 21 swapped",
     [] {
       Bytes b = Frames(0, kSent);
       // Both ranges are one frame long, so frames 20 and 21 exchange places whole.
       std::swap_ranges(b.begin() + 20 * kFrameSize, b.begin() + 21 * kFrameSize,
                        b.begin() + 21 * kFrameSize);
       return b;
     },
     {kSent - 1, 0, 0, 1}},
    {"the last frame cut short",
     [] { return Erase(Frames(0, kSent), kSent * kFrameSize - 5, 5); },
     {kSent - 1, 0, 1, 0}},
    {"the last ten frames never came", [] { return Frames(0, kSent - 10); }, {kSent - 10, 10, 0, 0}},
    {"a byte lost in frame 10 and frames 50 to 51 lost",
     [] { return Erase(Erase(Frames(0, kSent), 50 * kFrameSize, 2 * kFrameSize), 10 * kFrameSize, 1); },
     {kSent - 3, 2, 1, 0}},
};

class FrameDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamage, CountsAreTheSameInOnePieceAndInPiecesOfAnySize) {
  const Bytes stream = GetParam().stream();
  // A piece of stream.size() + 1 delivers everything in one Feed call. Pieces of 1, 7, 16 and 33
  // bytes split frames at many different points, so the checker must carry partial frames across
  // calls.
  for (std::size_t piece :
       {stream.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{33}}) {
    TFrameChecker checker;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      // Trims the last piece to the bytes that remain.
      checker.Feed(stream.data() + at, std::min(piece, stream.size() - at));
    }
    checker.Finish(kSent);
    EXPECT_EQ(checker.Counts(), GetParam().counts)
        << "pieces of " << piece << ": good " << checker.Counts().Good << " lost " << checker.Counts().Lost
        << " wrong " << checker.Counts().Wrong << " out of order " << checker.Counts().OutOfOrder;
  }
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Streams, FrameDamage, ::testing::ValuesIn(kDamage), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
  return name;
});

TEST(FrameStream, BytesOfAFrameStillBeingSentAtTheEndAreNoError) {
  Bytes stream = Frames(0, kSent + 1);
  // Keeps kSent whole frames plus the first 6 bytes of frame kSent. With 6 passed to Finish for
  // those trailing bytes, the counts must equal the whole-stream case.
  stream.resize(kSent * kFrameSize + 6);
  TFrameChecker checker;
  checker.Feed(stream.data(), stream.size());
  checker.Finish(kSent, 6);
  EXPECT_EQ(checker.Counts(), (TFrameCounts{kSent, 0, 0, 0}));
}

}  // namespace
