#pragma once
// Qt's drawing hands parts of large image work to a pool of threads that it starts as needed and
// lets go after a while idle. When the address space is nearly used up, as after loading a huge
// test, starting one fails and the work handed to it never runs: the window that waits for it
// stays black. Asking right after a load lets the program treat that as running out of memory
// while it still can.

namespace platform
{

// True when as many threads as the machine runs at once can be started together now; at once true
// when the process runs without a limit on its address space.
bool workerThreadsCanStart();

} // namespace platform
