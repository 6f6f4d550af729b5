#pragma once

// Fresh memory for the large blocks the viewer fills at once (a drawing's
// bytes, its points and entities, its picture), asked for ahead of the
// filling. Inside the viewer only; POSIX.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvalo::viewer {

// Asks the system to back a large block about to be filled with large
// pages: filling tens of megabytes page by page of 4 KB costs a page fault
// each, which on some machines (virtual ones) costs more than the reading.
// Only whole large pages inside the block are asked for; a refusal changes
// nothing.
inline void AskForLargePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (bytes < 2 * kLargePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The whole pages of 4 KB inside a block: their first byte and the byte
// past them (the same when there are none).
struct WholePages {
  static constexpr std::uintptr_t kPage = 4096;
  WholePages(const void* data, std::size_t bytes)
      : first((reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1)),
        last(std::max(first, (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1))) {}
  void* Start() const { return reinterpret_cast<void*>(first); }
  std::size_t Size() const { return last - first; }
  std::uintptr_t first, last;
};

// Backs the whole pages of a block about to be written with memory in one
// call: taking fresh memory page by page as it is first written costs a
// fault each, about twice the time. A refusal (an older system) changes
// nothing.
inline void BackWithMemory(const void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const WholePages pages(data, bytes);
  if (pages.Size() > 0) ::madvise(pages.Start(), pages.Size(), MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Both, for a block about to be filled whole.
inline void PrepareToFill(const void* data, std::size_t bytes) {
  AskForLargePages(data, bytes);
  BackWithMemory(data, bytes);
}

// Backs the whole pages of a block with memory by writing to each, leaving
// what they hold as it was. On a virtual machine whose host takes back the
// memory the system frees, a page the system backs without writing it (as
// BackWithMemory may) is backed by the host only at its first write, which
// costs far more than the write: a block touched so ahead of its filling
// is filled at the speed of memory. The writing costs that too, so it is
// for blocks prepared while there is time to spare.
inline void BackByWriting(void* data, std::size_t bytes) {
  const WholePages pages(data, bytes);
  for (std::uintptr_t at = pages.first; at < pages.last; at += WholePages::kPage) {
    volatile char* const byte = reinterpret_cast<volatile char*>(at);
    *byte = *byte;
  }
}

// Gives the system back the whole pages of a block that were backed ahead
// and are not used after all: they cost no memory until written again.
inline void GiveBack(const void* data, std::size_t bytes) {
  const WholePages pages(data, bytes);
  if (pages.Size() > 0) ::madvise(pages.Start(), pages.Size(), MADV_DONTNEED);
}

}  // namespace korvalo::viewer
