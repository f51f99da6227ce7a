#pragma once

// Work a window runs in the background gives way to the window and to
// everything else on the machine.

namespace terzine {

// Lowers the calling thread, and only it, to the background: on Linux the
// batch scheduler and a nice level of 10, which threads created by it
// inherit. Does nothing where the system has no such thing, or refuses.
// A thread's priority changes how soon it runs, never what it computes.
void LowerThreadPriority();

} // namespace terzine
