#include "platform/keep_awake.h"

namespace rediv {

KeepAwake::System KeepAwake::System::live() {
    struct Token {};
    return {[](const std::string&) { return std::any(std::make_shared<Token>()); }, [](std::any) {}};
}

std::shared_ptr<KeepAwake> KeepAwake::shared() {
    static std::shared_ptr<KeepAwake> instance = make(System::live());
    return instance;
}

std::shared_ptr<KeepAwake> KeepAwake::make(System system) {
    return std::shared_ptr<KeepAwake>(new KeepAwake(std::move(system)));
}

std::shared_ptr<KeepAwake::Hold> KeepAwake::hold(std::string_view reason) {
    std::uint64_t id = 0;
    {
        std::lock_guard guard(m_lock);
        id = ++m_nextID;
        m_holders.emplace(id, std::string(reason));
        if (!m_activity)
            m_activity = m_system.begin("Dizezov: " + std::string(reason));
    }
    return std::shared_ptr<Hold>(new Hold(weak_from_this(), id));
}

void KeepAwake::drop(std::uint64_t id) {
    std::optional<std::any> closing;
    {
        std::lock_guard guard(m_lock);
        m_holders.erase(id);
        if (m_holders.empty() && m_activity) {
            closing = std::move(m_activity);
            m_activity.reset();
        }
    }
    if (closing)
        m_system.end(std::move(*closing));
}

std::size_t KeepAwake::count() const {
    std::lock_guard guard(m_lock);
    return m_holders.size();
}

bool KeepAwake::isAwake() const {
    std::lock_guard guard(m_lock);
    return m_activity.has_value();
}

void KeepAwake::Hold::release() {
    {
        std::lock_guard guard(m_lock);
        if (m_released)
            return;
        m_released = true;
    }
    if (std::shared_ptr<KeepAwake> owner = m_owner.lock())
        owner->drop(m_id);
}

KeepAwake::Hold::~Hold() { release(); }

} // namespace rediv
