#include "cut/run_registry.h"

#include <vector>

namespace rediv {

std::pair<UUID, std::shared_ptr<ProcessHandle>> RunRegistry::add() {
    auto handle = std::make_shared<ProcessHandle>();
    UUID id = UUID::random();
    std::lock_guard guard(m_lock);
    m_running.emplace(id, handle);
    return {id, handle};
}

void RunRegistry::remove(const UUID& id) {
    std::lock_guard guard(m_lock);
    m_running.erase(id);
}

void RunRegistry::cancelAll() {
    std::vector<std::shared_ptr<ProcessHandle>> handles;
    {
        std::lock_guard guard(m_lock);
        for (const auto& [id, handle] : m_running)
            handles.push_back(handle);
    }
    for (const auto& handle : handles)
        handle->cancel();
}

std::size_t RunRegistry::count() const {
    std::lock_guard guard(m_lock);
    return m_running.size();
}

} // namespace rediv
