// The counting pattern: the bytes of each frame, and TFrameChecker's search and counts.

#include "serial/frame_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Four bytes carry the number and one the check, leaving 11 pattern bytes.
constexpr std::size_t kPayload = kFrameSize - 5;

// Pattern bytes mix the number's parts with the position, kept to 8 bits: frame 0 gives 0x55 and
// 0x72 at positions 0 and 1.
inline std::uint8_t PayloadByte(std::uint32_t sequence, std::size_t i) {
  return static_cast<std::uint8_t>(sequence * 31u + (sequence >> 8) * 7u + (sequence >> 16) * 3u + i * 0x1Du +
                                   0x55u);
}

// Bytes 0 to 3 hold the number, little endian; 4 to 14 the pattern; byte 15 the complement of
// their sum's low byte.
inline void WriteFrame(std::uint32_t sequence, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(sequence);
  out[1] = static_cast<std::uint8_t>(sequence >> 8);
  out[2] = static_cast<std::uint8_t>(sequence >> 16);
  out[3] = static_cast<std::uint8_t>(sequence >> 24);
  unsigned sum = out[0] + out[1] + out[2] + out[3];
  for (std::size_t i = 0; i < kPayload; ++i) {
    out[4 + i] = PayloadByte(sequence, i);
    sum += out[4 + i];
  }
  out[kFrameSize - 1] = static_cast<std::uint8_t>(~sum);
}

}  // namespace

void WriteFrames(std::uint32_t first, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i)
    WriteFrame(first + static_cast<std::uint32_t>(i), out + i * kFrameSize);
}

bool ReadFrame(const std::uint8_t* frame, std::uint32_t* sequence) {
  const std::uint32_t number =
      frame[0] | (frame[1] << 8) | (frame[2] << 16) | (static_cast<std::uint32_t>(frame[3]) << 24);
  unsigned sum = frame[0] + frame[1] + frame[2] + frame[3];
  // A pattern byte that does not fit the number rejects the frame, leaving *sequence untouched.
  for (std::size_t i = 0; i < kPayload; ++i) {
    if (frame[4 + i] != PayloadByte(number, i)) return false;
    sum += frame[4 + i];
  }
  if (frame[kFrameSize - 1] != static_cast<std::uint8_t>(~sum)) return false;
  *sequence = number;
  return true;
}

void TFrameChecker::Skip(std::uint64_t ahead) {
  constexpr std::size_t kRemembered = 1024;
  FCounts.Lost += ahead;
  // Lost grows by the whole gap, but only 1024 numbers are kept: ahead 3000 from 10 keeps 1986 to
  // 3009.
  for (std::uint64_t i = ahead > kRemembered ? ahead - kRemembered : 0; i < ahead; ++i) {
    FMissing.push_back(static_cast<std::uint32_t>(FExpected + i));
  }
  while (FMissing.size() > kRemembered) FMissing.pop_front();
  FExpected += ahead;
}

void TFrameChecker::Accept(std::uint32_t sequence) {
  // Numbers run on past 2^32 frames; compare within the expected frame's window.
  const std::uint32_t expected = static_cast<std::uint32_t>(FExpected);
  // Read as signed, the 32-bit difference makes number 0 one ahead of expected 0xFFFFFFFF.
  const std::int64_t ahead = static_cast<std::int32_t>(sequence - expected);
  if (FResyncing) {
    FResyncing = false;
    // The damaged bytes stood for the expected frame when the next one follows it.
    if (ahead > 0) {
      // Expected 5, found 8: 5 was the damaged frame, 6 and 7 are lost, 8 is good.
      ++FExpected;
      Skip(static_cast<std::uint64_t>(ahead - 1));
      ++FExpected;
      ++FCounts.Good;
      return;
    }
  }
  if (ahead < 0) {
    ++FCounts.OutOfOrder;
    // A frame counted as lost has come after all, late.
    const auto missing = std::find(FMissing.begin(), FMissing.end(), sequence);
    // Only a remembered number comes off Lost, once; a repeat stays merely out of order.
    if (missing != FMissing.end()) {
      FMissing.erase(missing);
      --FCounts.Lost;
    }
    return;
  }
  Skip(static_cast<std::uint64_t>(ahead));
  ++FExpected;
  ++FCounts.Good;
}

std::size_t TFrameChecker::Scan(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  // Fewer than 16 bytes left are returned unused, for the caller to hold.
  while (size - at >= kFrameSize) {
    std::uint32_t sequence = 0;
    if (ReadFrame(data + at, &sequence)) {
      Accept(sequence);
      at += kFrameSize;
      continue;
    }
    // Damaged: counted once, then byte by byte until a frame starts again.
    if (!FResyncing) {
      ++FCounts.Wrong;
      FResyncing = true;
    }
    ++at;
  }
  return at;
}

void TFrameChecker::Feed(const std::uint8_t* data, std::size_t size) {
  if (FPending.empty()) {
    // Scanned in place: 40 bytes of whole frames leave 8 held back.
    const std::size_t used = Scan(data, size);
    FPending.assign(data + used, data + size);
    return;
  }
  // The held-back start of a frame goes in front of the new bytes.
  FPending.insert(FPending.end(), data, data + size);
  const std::size_t used = Scan(FPending.data(), FPending.size());
  FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(used));
}

void TFrameChecker::Finish(std::uint64_t sent, std::size_t partial) {
  // Leftover bytes that are the undamaged start of the partly sent, expected frame are no error.
  if (!FPending.empty() && !FResyncing && FPending.size() <= partial && FExpected == sent) {
    std::uint8_t frame[kFrameSize];
    WriteFrames(static_cast<std::uint32_t>(sent), 1, frame);
    if (std::equal(FPending.begin(), FPending.end(), frame)) FPending.clear();
  }
  // Other leftover bytes count as one damaged frame.
  if (!FPending.empty() && !FResyncing) {
    ++FCounts.Wrong;
    FResyncing = true;
  }
  FPending.clear();
  // Damage still being searched past stood for the expected frame.
  if (FResyncing) {
    FResyncing = false;
    ++FExpected;
  }
  // Sent 100 with 97 expected adds 3 lost; FExpected never goes back.
  if (sent > FExpected) FCounts.Lost += sent - FExpected;
  FExpected = sent > FExpected ? sent : FExpected;
}
