#pragma once

namespace rediv::OSProcess {

// Whether a process with this id is running. Ids of 0 and below are never
// alive (they name process groups to the kernel, never one process); a zombie
// that has exited but was not reaped is not alive.
bool isAlive(int pid);
int currentPID();

} // namespace rediv::OSProcess
