#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/child_process.h"

namespace rediv {

// Every child the process runner started and has not yet collected, and the
// killing of children as whole process trees. Each child leads a process
// group of its own; its tree is that group plus every descendant found by a
// walk of /proc (descendants that left the group are still reached while
// their parents live). Any thread may call any operation.
namespace ChildProcesses {

void registerChild(const std::shared_ptr<ChildProcess>& child); // ids below 1 are ignored
void unregisterChild(const ChildProcess& child);
// Microseconds since 1970 at registration; none when not registered.
std::optional<std::uint64_t> registeredStart(const ChildProcess& child);
// The wall clock in whole microseconds since 1970.
std::uint64_t nowStamp();
// Ids registered now.
std::vector<int> registeredIds();

// SIGTERM to the child's tree now; `grace` seconds later SIGKILL to the tree
// if the child itself still runs. Nothing when it has already exited.
void terminate(const std::shared_ptr<ChildProcess>& child, double grace = 3);
// SIGKILL to the tree of every registered child at once, no polite step, no
// wait. For the console-control handler just before the process ends.
void terminateAllNow(double grace = 1.5);
// After a child exited while a pipe stayed open: SIGTERM to the processes
// still in its process group that started before the child exited, then
// SIGKILL after `grace` to those that remain.
void terminateLeftovers(int group, std::uint64_t rootStart, std::uint64_t exitedAt, double grace = 3);

// The descendants of `pid` found in /proc now (children first); for tests and
// the tree kill.
std::vector<int> descendants(int pid);

} // namespace ChildProcesses
} // namespace rediv
