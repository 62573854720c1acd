/*
 * Replaces the C allocation functions with ones that forward to glibc's __libc_ entry points and,
 * between Start and Stop, keep a running total of heap bytes. Allocated blocks pass through added,
 * which raises inUse and then peak; free and realloc read a block's size with heldBy while it
 * still exists and hand it to removed. Where a sanitizer is detected the replacements are left
 * out, and Stop returns 0.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_PEAK_COUNTING 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HEAP_PEAK_COUNTING 0
#endif
#endif
#ifndef HEAP_PEAK_COUNTING
#define HEAP_PEAK_COUNTING 1
#endif

namespace
{
// Constant-initialised, so it already reads false for allocations made before static constructors
// run.
std::atomic<bool> counting{false};
std::atomic<long long> inUse{0}, peak{0};

// Returns the block, counted.
[[maybe_unused]] void *added(void *aPointer)
{
  if (!aPointer || !counting.load(std::memory_order_relaxed))
    return aPointer;
  // The usable size can exceed the request; heldBy asks for the same figure, so freeing a block
  // takes off what allocating it added.
  const long long size = (long long)malloc_usable_size(aPointer);
  const long long now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
  long long high = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads high, so the loop also ends when another thread has raised peak to
  // now or beyond.
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
  return aPointer;
}

// What a block counts as while counting, else 0.
[[maybe_unused]] long long heldBy(void *aPointer)
{
  return aPointer && counting.load(std::memory_order_relaxed) ? (long long)malloc_usable_size(aPointer) : 0;
}

[[maybe_unused]] void removed(long long aSize)
{
  if (aSize)
    inUse.fetch_sub(aSize, std::memory_order_relaxed);
}
} // namespace

#if HEAP_PEAK_COUNTING
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);

void *malloc(size_t aSize)
{
  return added(__libc_malloc(aSize));
}

void *calloc(size_t aCount, size_t aSize)
{
  return added(__libc_calloc(aCount, aSize));
}

void *realloc(void *aPointer, size_t aSize)
{
  const long long before = heldBy(aPointer);
  void *p = __libc_realloc(aPointer, aSize);
  // Null for a nonzero size is a failure that leaves the old block alive and still counted. For
  // size 0 glibc frees the block and returns null, so its bytes must come off.
  if (p || aSize == 0) {
    removed(before);
    added(p);
  }
  return p;
}

void *memalign(size_t aAlignment, size_t aSize)
{
  return added(__libc_memalign(aAlignment, aSize));
}

void *aligned_alloc(size_t aAlignment, size_t aSize)
{
  return memalign(aAlignment, aSize);
}

int posix_memalign(void **aOut, size_t aAlignment, size_t aSize)
{
  void *p = __libc_memalign(aAlignment, aSize);
  if (!p)
    return 12; // ENOMEM
  *aOut = added(p);
  return 0;
}

void free(void *aPointer)
{
  removed(heldBy(aPointer));
  __libc_free(aPointer);
}
}
#endif

namespace heappeak
{
bool Counting()
{
  return HEAP_PEAK_COUNTING;
}

void Start()
{
  inUse.store(0, std::memory_order_relaxed);
  peak.store(0, std::memory_order_relaxed);
  counting.store(true, std::memory_order_seq_cst);
}

long long Stop()
{
  counting.store(false, std::memory_order_seq_cst);
  return peak.load(std::memory_order_relaxed);
}
} // namespace heappeak
