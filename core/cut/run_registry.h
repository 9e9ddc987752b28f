#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/process_handle.h"
#include "base/uuid.h"

namespace rediv {

// The handles of the runs a runner has in flight, so one call can stop them
// all. Any thread may call any operation.
class RunRegistry {
public:
    // A fresh handle registered under a fresh id.
    std::pair<UUID, std::shared_ptr<ProcessHandle>> add();
    void remove(const UUID& id);
    // Cancels every handle registered now (polite close, forced after the
    // handle's grace); a handle whose child has not started keeps the mark, so
    // that child never starts.
    void cancelAll();
    std::size_t count() const;

private:
    mutable std::mutex m_lock;
    std::map<UUID, std::shared_ptr<ProcessHandle>> m_running;
};

} // namespace rediv
