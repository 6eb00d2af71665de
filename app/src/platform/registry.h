#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace zembora {

using ScopeId = quint64;

// Looking up a type that has no entry.
class RegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A type opts into the registry's life cycle with `void onStart()` and `void onClose()`, and into the
// service kind (never dropped with a scope) with `static constexpr bool kRegistryService = true`.
template <class T>
concept Startable = requires(T &t) { t.onStart(); };
template <class T>
concept Closable = requires(T &t) { t.onClose(); };
template <class T>
concept RegistryService = requires { requires T::kRegistryService; };

// One object per type, eager and lazy entries, tied to route scopes.
//
// Rules:
//  1. at most one entry per type;
//  2. putting an object of a registered type keeps the registered one (the new one is deleted);
//  3. the first look-up builds a lazy object, then starts it (onStart) once;
//  4. the first look-up ties the object to the current scope (the page or dialog most recently made
//     current), if any;
//  5. when a scope ends, its objects are closed (onClose) and deleted, services excepted; a lazy entry
//     keeps its factory and builds a fresh object at the next look-up. An object that a newer live scope
//     looked up since passes to that scope instead, so an object in use is never closed;
//  6. looking up a type without entry throws RegistryError.
class Registry {
public:
    static Registry &instance();

    // Registers `object` unless the type is present, then looks the type up (starting it).
    template <class T>
    T *put(std::unique_ptr<T> object)
    {
        const auto key = std::type_index(typeid(T));
        if (!m_entries.count(key))
            m_entries.emplace(key, makeEntry<T>(object.release(), {}));
        else
            destroy(object.release());
        return find<T>();
    }

    // Registers a factory with re-creation after disposal, unless the type is present.
    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory)
    {
        const auto key = std::type_index(typeid(T));
        if (m_entries.count(key))
            return;
        m_entries.emplace(key, makeEntry<T>(nullptr, [factory] { return static_cast<void *>(factory().release()); }));
    }

    template <class T>
    T *find()
    {
        return static_cast<T *>(lookUp(std::type_index(typeid(T)), typeid(T).name()));
    }

    template <class T>
    bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // Whether an object of the type exists now (a lazy entry may have none).
    template <class T>
    bool hasInstance() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.object;
    }

    // Route scopes: pages and dialogs each open one; see RouteScope.
    ScopeId openScope();
    void makeCurrent(ScopeId scope);
    void endScope(ScopeId scope);
    ScopeId currentScope() const { return m_current; }
    // Whether the scope is open (not yet ended); 0 is never.
    bool isScopeLive(ScopeId scope) const { return isLive(scope); }
    // Called with every scope that ends, after its objects have been closed; returns the number that
    // removes it.
    int addScopeEndListener(std::function<void(ScopeId)> listener);
    void removeScopeEndListener(int id);

    // Closes and drops every entry (tests and shutdown).
    void clear();

private:
    struct Entry {
        void *object = nullptr;
        std::function<void *()> factory;
        std::function<void(void *)> start;
        std::function<void(void *)> close;
        std::function<void(void *)> destroy;
        bool service = false;
        bool started = false;
        ScopeId scope = 0;
        ScopeId lastUser = 0;
    };

    template <class T>
    static Entry makeEntry(T *object, std::function<void *()> factory)
    {
        Entry e;
        e.object = object;
        e.factory = std::move(factory);
        e.service = RegistryService<T>;
        if constexpr (Startable<T>)
            e.start = [](void *p) { static_cast<T *>(p)->onStart(); };
        if constexpr (Closable<T>)
            e.close = [](void *p) { static_cast<T *>(p)->onClose(); };
        e.destroy = [](void *p) { destroy(static_cast<T *>(p)); };
        return e;
    }

    template <class T>
    static void destroy(T *p)
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            // Deferred: the object may be on the stack of the call that ended its scope.
            if (p)
                static_cast<QObject *>(p)->deleteLater();
        } else {
            delete p;
        }
    }

    void *lookUp(std::type_index key, const char *name);
    bool isLive(ScopeId scope) const;

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::pair<int, std::function<void(ScopeId)>>> m_endListeners;
    int m_nextListener = 1;
    std::vector<ScopeId> m_liveScopes;
    ScopeId m_nextScope = 1;
    ScopeId m_current = 0;
};

// The scope of one page or dialog: opened (and made current) on construction, ended on destruction.
class RouteScope {
public:
    RouteScope();
    ~RouteScope();
    RouteScope(const RouteScope &) = delete;
    RouteScope &operator=(const RouteScope &) = delete;

    ScopeId id() const { return m_id; }
    void makeCurrent() const;
    // Ends the scope now (idempotent); the destructor then does nothing.
    void end();

private:
    ScopeId m_id;
    bool m_ended = false;
};

} // namespace zembora
