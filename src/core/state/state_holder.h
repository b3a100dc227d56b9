#pragma once

#include <QObject>

namespace tessaro {

// moc cannot handle templates, so the signal lives in this non-template base.
class StateHolderBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// A holder of one value that tells its listeners when the value changes; setting an
// equal value again publishes nothing.
template <typename T> class StateHolder : public StateHolderBase
{
public:
    explicit StateHolder(T initial = T{})
        : _value(std::move(initial))
    {}

    const T &state() const { return _value; }

    void setState(T value)
    {
        if (value == _value)
            return;
        _value = std::move(value);
        emit changed();
    }

private:
    T _value;
};

} // namespace tessaro
