#pragma once

#include <functional>

#include <QFrame>

#include "shared/widgets/line_icon.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace tessaro {

// A row of a party list: a click anywhere outside its buttons selects the party.
class PartyRow : public QFrame
{
    Q_OBJECT

public:
    PartyRow(std::function<void()> onClick, bool selected, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onClick;
};

// The Edit and Delete buttons of a row: an icon with its tooltip, which is also the
// button's accessible name.
QToolButton *partyIconButton(LineIcon icon, const QColor &color, const QString &tip,
                             const QString &objectName, QWidget *parent);

// A label in the parties' text styles; the text is shown as plain text.
QLabel *partyLabel(const QString &text, const QString &objectName, const QString &style, QWidget *parent);

// The search field of a party list: a search icon in front and, only while it holds
// text, a clear button behind (its buttons named for screen readers).
QLineEdit *partySearchField(const QString &placeholder, const QString &objectName,
                            const QString &accessibleName, QWidget *parent);

// The small busy bar of a list header.
QProgressBar *partyBusyBar(const QString &objectName, const QString &accessibleName, QWidget *parent);

} // namespace tessaro
