#pragma once

namespace rediv {

// Keeps large freed blocks inside the process's heap instead of handing them
// back to the system at once. A project save or load builds and drops tens of
// megabytes of values and text; by default the C library maps each large
// block afresh and trims the heap top when it is freed, so every autosave
// faults all of those pages in again, which on a virtual machine costs more
// than the work itself. With the blocks kept, later saves reuse warm memory.
// The cost is that up to about 128 MB of freed memory stays with the process.
// Call once, early, before threads start; nothing happens where the C library
// has no such settings.
void keepLargeBlocksInHeap();

} // namespace rediv
