#pragma once

#include <functional>

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tessaro {

// Three cards side by side; the card of the current size is tinted in its colour.
// A size text that is none of the three highlights no card.
class PaperSizeSelector : public QWidget
{
    Q_OBJECT

public:
    PaperSizeSelector(const QString &value, std::function<void(const QString &)> onChanged,
                      QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return _value; }
    QAbstractButton *card(const QString &size) const;

private:
    void restyle();

    QString _value;
    std::function<void(const QString &)> _onChanged;
    QList<QAbstractButton *> _cards;
};

} // namespace tessaro
