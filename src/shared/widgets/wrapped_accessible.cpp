#include "shared/widgets/wrapped_accessible.h"

#include <algorithm>
#include <cstring>

#include <QAccessible>
#include <QList>

namespace tessaro {

namespace {

struct WrapperKind
{
    const char *property;
    WrappedAccessible::Maker make;
};

QList<WrapperKind> &wrapperKinds()
{
    static QList<WrapperKind> kinds;
    return kinds;
}

// True while the factory asks Qt for an object's own interface, so that Qt answers.
bool askingQt = false;

QAccessibleInterface *wrappingFactory(const QString &, QObject *object)
{
    if (askingQt || !object)
        return nullptr;
    for (const WrapperKind &kind : wrapperKinds()) {
        if (!object->property(kind.property).toBool())
            continue;
        askingQt = true;
        QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(object);
        askingQt = false;
        return qts ? kind.make(object, qts) : nullptr;
    }
    return nullptr;
}

} // namespace

WrappedAccessible::WrappedAccessible(QObject *object, QAccessibleInterface *qts)
    : _object(object)
    , _qts(qts)
    , _qtsId(QAccessible::uniqueId(qts))
{}

WrappedAccessible::~WrappedAccessible()
{
    // Qt's cache may have let its interface go already (at exit, it deletes them all).
    if (QAccessible::accessibleInterface(_qtsId) == _qts)
        QAccessible::deleteAccessibleInterface(_qtsId);
}

void WrappedAccessible::wrap(QObject *object, const char *property, Maker make)
{
    static const bool installed = [] {
        QAccessible::installFactory(wrappingFactory);
        return true;
    }();
    Q_UNUSED(installed);
    QList<WrapperKind> &kinds = wrapperKinds();
    if (std::none_of(kinds.cbegin(), kinds.cend(), [property](const WrapperKind &kind) {
            return std::strcmp(kind.property, property) == 0;
        }))
        kinds.append(WrapperKind{property, make});
    object->setProperty(property, true);
    // Qt may have made its own interface for the object already (its set-up sends
    // accessibility events): it goes, and the next question gets the wrapped one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<WrappedAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool WrappedAccessible::isValid() const
{
    return _object && _qts->isValid();
}

} // namespace tessaro
