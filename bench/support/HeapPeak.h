#pragma once
// The bytes a piece of work holds on the heap at its highest, counted exactly by the benchmark's own
// malloc and free (which forward to the C library's). The resident size and mallinfo2 count pages
// and arenas: what an earlier case left free in the allocator, a mapping threshold an earlier case
// raised, or a sample taken between two allocations all change them, so a figure taken from them
// depends on what ran before. A benchmark that uses it adds HEAP_PEAK to its suite_benchmark.
namespace heappeak
{
// False in a build whose sanitizer owns malloc: nothing is counted there.
bool Counting();

// Counts from zero the bytes allocated less the bytes freed, by every thread, from now until Stop;
// outside a count malloc and free only forward, so the timed cases of the same program pay nothing.
void Start();
// Ends the count and returns its highest value: the most the work held at once beyond what was held
// when it started (the memory it freed of what was held before counts against it).
long long Stop();

// The highest count of the work that f does.
template <typename F> long long PeakOf(F &&f)
{
  Start();
  f();
  return Stop();
}
} // namespace heappeak
