// The line test's counting pattern: writing its frames, and TFrameChecker, which finds them
// again in a received stream and counts the lost, damaged and reordered ones.

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The counting pattern of the line test: frames of 16 bytes, each a 32-bit sequence number
// (little endian), 11 bytes that follow from the number and a check byte. A receiver finds
// every frame again after lost or damaged bytes, so one bad byte costs one frame, and it
// tells lost frames from damaged ones and from frames that come out of order.
constexpr std::size_t kFrameSize = 16;

// Writes `count` frames numbered from `first` to `out` (count * kFrameSize bytes).
void WriteFrames(std::uint32_t first, std::size_t count, std::uint8_t* out);

// Whether the 16 bytes at `frame` are a frame, and its number.
bool ReadFrame(const std::uint8_t* frame, std::uint32_t* sequence);

struct TFrameCounts {
  std::uint64_t Good = 0;        // frames that arrived whole, in order
  std::uint64_t Lost = 0;        // frames that never arrived
  std::uint64_t Wrong = 0;       // frames that arrived damaged (bytes lost, changed or added)
  std::uint64_t OutOfOrder = 0;  // whole frames that arrived after a later one

  std::uint64_t Errors() const { return Lost + Wrong + OutOfOrder; }
  friend bool operator==(const TFrameCounts&, const TFrameCounts&) = default;
};

// Checks the received bytes against the pattern as they come, in pieces of any size.
class TFrameChecker {
 public:
  void Feed(const std::uint8_t* data, std::size_t size);
  // The end of the test: `sent` whole frames were sent, and `partial` bytes of the next one.
  // Bytes left over are a damaged frame, unless they are what arrived of that partly sent
  // one; frames that did not come are lost.
  void Finish(std::uint64_t sent, std::size_t partial = 0);

  const TFrameCounts& Counts() const { return FCounts; }
  // Bytes held back as the start of a frame.
  std::size_t Pending() const { return FPending.size(); }

 private:
  void Accept(std::uint32_t sequence);
  // Counts the frames from the expected one up to `ahead` of it as lost.
  void Skip(std::uint64_t ahead);
  // Checks whole frames at the front of `data`, returns how many bytes it used.
  std::size_t Scan(const std::uint8_t* data, std::size_t size);

  TFrameCounts FCounts;
  std::uint64_t FExpected = 0;
  bool FResyncing = false;
  std::vector<std::uint8_t> FPending;
  // The numbers of the latest frames counted as lost: one of them that comes after all
  // arrived out of order instead.
  std::deque<std::uint32_t> FMissing;
};
