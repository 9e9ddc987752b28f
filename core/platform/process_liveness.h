#pragma once

namespace rediv {

// Whether a process with this id is running: it exists and is not a zombie.
// Ids of 0 or below are never running (and never signalled).
bool processIsRunning(long pid);

} // namespace rediv
