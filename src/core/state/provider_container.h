#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QObject>

namespace tessaro {

class ProviderContainer;

// Objects that can reload themselves in place (future providers) implement this, so
// that invalidate() keeps the object, and with it every listener, alive.
class Refreshable
{
public:
    virtual ~Refreshable() = default;
    virtual void refresh() = 0;
};

class ProviderBase
{
public:
    explicit ProviderBase(const char *name)
        : _name(name)
    {}
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    const char *name() const { return _name; }

private:
    const char *_name;
};

// A named recipe for one object of the container. Declared once, as a global constant
// of the feature that owns the object; the container builds the object on first read.
template <typename T> class Provider : public ProviderBase
{
public:
    using Value = T;
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer &)>;

    Provider(const char *name, Factory factory)
        : ProviderBase(name)
        , _factory(std::move(factory))
    {}

    std::shared_ptr<T> create(ProviderContainer &container) const { return _factory(container); }

private:
    Factory _factory;
};

// The one state container of a run: it builds each provider's object lazily, once, and
// keeps it until the container goes (objects are destroyed in reverse creation order).
// Tests replace objects with overrideWith()/overrideValue() before the first read.
class ProviderContainer : public QObject
{
    Q_OBJECT

public:
    ProviderContainer() = default;
    ~ProviderContainer() override;

    template <typename T> T &read(const Provider<T> &provider) { return *readShared(provider); }

    template <typename T> std::shared_ptr<T> readShared(const Provider<T> &provider)
    {
        if (auto found = _instances.find(&provider); found != _instances.end())
            return std::static_pointer_cast<T>(found->second.value);
        std::shared_ptr<T> object;
        if (auto custom = _overrides.find(&provider); custom != _overrides.end())
            object = std::static_pointer_cast<T>(custom->second(*this));
        else
            object = provider.create(*this);
        Entry entry{object, nullptr};
        if constexpr (std::is_base_of_v<Refreshable, T>)
            entry.refreshable = object.get();
        _instances.emplace(&provider, entry);
        _creationOrder.push_back(&provider);
        return object;
    }

    bool contains(const ProviderBase &provider) const { return _instances.count(&provider) > 0; }

    // Calls `callback` whenever the provider's object reports a change (its `changed`
    // signal). Never called for the value current at registration. The connection ends
    // with `context`.
    template <typename T, typename Callback>
    QMetaObject::Connection listen(const Provider<T> &provider, QObject *context, Callback callback)
    {
        return QObject::connect(&read(provider), &T::changed, context, std::move(callback));
    }

    // Reloads a refreshable object in place; any other object is dropped and built anew
    // on its next read.
    void invalidate(const ProviderBase &provider);

    template <typename T>
    void overrideWith(const Provider<T> &provider, typename Provider<T>::Factory factory)
    {
        _overrides[&provider] = [factory = std::move(factory)](ProviderContainer &c) {
            return std::static_pointer_cast<void>(factory(c));
        };
    }

    template <typename T> void overrideValue(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        overrideWith(provider, [value](ProviderContainer &) { return value; });
    }

private:
    struct Entry
    {
        std::shared_ptr<void> value;
        Refreshable *refreshable;
    };

    std::unordered_map<const ProviderBase *, Entry> _instances;
    std::vector<const ProviderBase *> _creationOrder;
    std::unordered_map<const ProviderBase *, std::function<std::shared_ptr<void>(ProviderContainer &)>>
        _overrides;
};

} // namespace tessaro
