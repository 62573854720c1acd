#pragma once
// Bytes in use on the heap and their peak, counted by this benchmark's own malloc and free (which
// forward to the C library's): the peak of a load lies between two samples of mallinfo2, and large
// buffers are mapped outside the heap mallinfo2's uordblks reports.
namespace heappeak
{
// False in a build whose sanitizer owns malloc: the counts then stay 0.
bool Counting();
long long InUse();
long long Peak();
// The peak starts again from the bytes in use now.
void ResetPeak();
} // namespace heappeak
