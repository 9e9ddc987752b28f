#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace rediv {

// Counts the long pieces of work running in the core and keeps one system
// activity open while at least one runs. The activity itself is pluggable.
class KeepAwake : public std::enable_shared_from_this<KeepAwake> {
public:
    // Opens an activity for a reason and gives an opaque token; closes it.
    struct System {
        std::function<std::any(const std::string&)> begin;
        std::function<void(std::any)> end;
        // Asks the system for nothing: the core only keeps the bookkeeping.
        static System live();
    };

    // One hold; released once, by release() or when the last reference goes.
    class Hold {
    public:
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();

    private:
        friend class KeepAwake;
        Hold(std::weak_ptr<KeepAwake> owner, std::uint64_t id) : m_owner(std::move(owner)), m_id(id) {}

        std::weak_ptr<KeepAwake> m_owner;
        std::uint64_t m_id;
        std::mutex m_lock;
        bool m_released = false;
    };

    static std::shared_ptr<KeepAwake> shared();
    static std::shared_ptr<KeepAwake> make(System system);

    std::shared_ptr<Hold> hold(std::string_view reason);

    // Runs `body` under a hold; the hold goes when the body returns.
    template <typename Body> auto during(std::string_view reason, Body&& body) -> decltype(body()) {
        std::shared_ptr<Hold> held = hold(reason);
        struct Releaser {
            Hold& hold;
            ~Releaser() { hold.release(); }
        } releaser{*held};
        return body();
    }

    std::size_t count() const;
    bool isAwake() const;

private:
    explicit KeepAwake(System system) : m_system(std::move(system)) {}
    void drop(std::uint64_t id);

    mutable std::mutex m_lock;
    std::map<std::uint64_t, std::string> m_holders;
    std::optional<std::any> m_activity;
    std::uint64_t m_nextID = 0;
    System m_system;
};

} // namespace rediv
