#pragma once
// One replaceable service of the program (file dialogs, printer dialogs, the
// desktop's document viewer): the programs install the Qt form at start,
// tests a scripted one for the length of a scope.
#include <atomic>

namespace rt {

template <class Service>
class ServiceSlot {
public:
    explicit ServiceSlot(Service& fallback) : fallback_(fallback) {}
    void set(Service* s) { current_.store(s); }
    Service* installed() const { return current_.load(); }
    Service& get() const
    {
        Service* s = current_.load();
        return s ? *s : fallback_;
    }

private:
    Service& fallback_;
    std::atomic<Service*> current_{nullptr};
};

// Installs a service for the life of the scope, then puts the previous one back.
template <class Service>
class ScopedService {
public:
    ScopedService(ServiceSlot<Service>& slot, Service& service) : slot_(slot), previous_(slot.installed())
    {
        slot_.set(&service);
    }
    ~ScopedService() { slot_.set(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    ServiceSlot<Service>& slot_;
    Service* previous_;
};

} // namespace rt
