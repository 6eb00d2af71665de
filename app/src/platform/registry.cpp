/*
 * Keeps one type-erased entry per type in a map, builds and starts objects at their first look-up,
 * and ties each object to the scope current at that moment. Scopes are listed in opening order;
 * when the current one ends, the newest live scope becomes current. endScope hands each of its
 * objects to a live scope that used it later, or closes and destroys it, then calls the end
 * listeners. clear tears everything down without calling listeners.
 */
#include "platform/registry.h"

#include <algorithm>

namespace zembora {

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

void *Registry::lookUp(std::type_index key, const char *name)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        throw RegistryError(std::string("No registered object of type ") + name);
    Entry &e = it->second;
    // Lazy entries have no object until first looked up, and again after endScope has dropped one.
    if (!e.object) {
        e.object = e.factory();
        e.started = false;
        e.scope = 0;
    }
    // Objects stored by put are also not started yet; the find inside put starts them.
    if (!e.started) {
        e.started = true;
        e.scope = m_current;
        if (e.start)
            e.start(e.object);
    }
    // The entry may have been replaced during start; look it up again.
    it = m_entries.find(key);
    if (it == m_entries.end())
        throw RegistryError(std::string("No registered object of type ") + name);
    // lastUser records the latest scope to look the type up; endScope uses it to hand the object
    // over.
    it->second.lastUser = m_current;
    return it->second.object;
}

ScopeId Registry::openScope()
{
    // Numbers start at 1 and only grow, so 0 never names a scope.
    const ScopeId id = m_nextScope++;
    m_liveScopes.push_back(id);
    m_current = id;
    return id;
}

void Registry::makeCurrent(ScopeId scope)
{
    // An ended or unknown scope is ignored, so a stale id can never become current.
    if (isLive(scope))
        m_current = scope;
}

bool Registry::isLive(ScopeId scope) const
{
    return std::find(m_liveScopes.begin(), m_liveScopes.end(), scope) != m_liveScopes.end();
}

void Registry::endScope(ScopeId scope)
{
    auto live = std::find(m_liveScopes.begin(), m_liveScopes.end(), scope);
    if (live == m_liveScopes.end())
        return;
    m_liveScopes.erase(live);
    if (m_current == scope)
        m_current = m_liveScopes.empty() ? 0 : m_liveScopes.back();

    // Keys are collected first so that the map is not changed while it is being iterated.
    std::vector<std::type_index> dropped;
    for (auto &[key, e] : m_entries) {
        if (!e.object || e.scope != scope || e.service)
            continue;
        // Example: an object tied to scope 2 and later looked up in live scope 3 passes to 3 when
        // 2 ends; a lastUser of 0 is never live, so such an object is dropped.
        if (e.lastUser != scope && isLive(e.lastUser)) {
            e.scope = e.lastUser; // handed over to the scope that uses it now
            continue;
        }
        dropped.push_back(key);
    }
    for (const auto &key : dropped) {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            continue;
        // A copy, so that the close and destroy functions stay usable after the entry is erased.
        Entry e = it->second;
        if (e.factory) {
            it->second.object = nullptr;
            it->second.started = false;
        } else {
            m_entries.erase(it);
        }
        if (e.close)
            e.close(e.object);
        e.destroy(e.object);
    }
    // By number: a listener may add or remove listeners (itself included).
    std::vector<int> ids;
    for (const auto &entry : m_endListeners)
        ids.push_back(entry.first);
    for (const int id : ids) {
        auto it = std::find_if(m_endListeners.begin(), m_endListeners.end(), [id](const auto &entry) { return entry.first == id; });
        if (it == m_endListeners.end())
            continue;
        // Copied so that a listener that removes itself does not destroy the function while it
        // runs.
        const std::function<void(ScopeId)> listener = it->second;
        listener(scope);
    }
}

int Registry::addScopeEndListener(std::function<void(ScopeId)> listener)
{
    const int id = m_nextListener++;
    m_endListeners.emplace_back(id, std::move(listener));
    return id;
}

void Registry::removeScopeEndListener(int id)
{
    std::erase_if(m_endListeners, [id](const auto &entry) { return entry.first == id; });
}

void Registry::clear()
{
    // Moved out first, so that any look-up made from a close function finds no entry and throws
    // RegistryError.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto &[key, e] : entries) {
        if (!e.object)
            continue;
        if (e.started && e.close)
            e.close(e.object);
        e.destroy(e.object);
    }
    m_liveScopes.clear();
    m_current = 0;
}

RouteScope::RouteScope() : m_id(Registry::instance().openScope()) {}

RouteScope::~RouteScope() { end(); }

void RouteScope::makeCurrent() const { Registry::instance().makeCurrent(m_id); }

void RouteScope::end()
{
    // Makes a second call, including the one from the destructor, do nothing.
    if (m_ended)
        return;
    m_ended = true;
    Registry::instance().endScope(m_id);
}

} // namespace zembora
