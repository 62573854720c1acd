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
std::atomic<bool> counting{false};
std::atomic<long long> inUse{0}, peak{0};

[[maybe_unused]] void added(void *aPointer)
{
  if (!aPointer || !counting.load(std::memory_order_relaxed))
    return;
  const long long size = (long long)malloc_usable_size(aPointer);
  const long long now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
  long long high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
}

[[maybe_unused]] void removed(void *aPointer)
{
  if (aPointer && counting.load(std::memory_order_relaxed))
    inUse.fetch_sub((long long)malloc_usable_size(aPointer), std::memory_order_relaxed);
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
  void *p = __libc_malloc(aSize);
  added(p);
  return p;
}

void *calloc(size_t aCount, size_t aSize)
{
  void *p = __libc_calloc(aCount, aSize);
  added(p);
  return p;
}

void *realloc(void *aPointer, size_t aSize)
{
  const long long before = aPointer ? (long long)malloc_usable_size(aPointer) : 0;
  void *p = __libc_realloc(aPointer, aSize);
  if (p || aSize == 0) {
    if (counting.load(std::memory_order_relaxed))
      inUse.fetch_sub(before, std::memory_order_relaxed);
    added(p);
  }
  return p;
}

void *memalign(size_t aAlignment, size_t aSize)
{
  void *p = __libc_memalign(aAlignment, aSize);
  added(p);
  return p;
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
  added(p);
  *aOut = p;
  return 0;
}

void free(void *aPointer)
{
  removed(aPointer);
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
