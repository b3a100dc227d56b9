#pragma once

#include <functional>
#include <initializer_list>

#include <QFrame>

#include "shared/widgets/line_icon.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

// A row of a party list: a click anywhere outside its buttons selects the party, and so
// do Enter and Space on the focused row, which Tab reaches and which shows a focus
// mark. Up and Down move to the row above or below.
class PartyRow : public QFrame
{
    Q_OBJECT

public:
    PartyRow(std::function<void()> onClick, bool selected, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<PartyRow *> shownRows() const;
    void select();

    std::function<void()> _onClick;
};

// The Edit and Delete buttons of a row: an icon with its tooltip, which is also the
// button's accessible name.
QToolButton *partyIconButton(LineIcon icon, const QColor &color, const QString &tip,
                             const QString &objectName, QWidget *parent);

// A label in the parties' text styles; the text is shown as plain text.
QLabel *partyLabel(const QString &text, const QString &objectName, const QString &style, QWidget *parent);

// A one-line label in the same styles for text of any length: cut with an ellipsis at
// the width its row leaves, the whole text in its tooltip.
QLabel *partyElidedLabel(const QString &text, const QString &objectName, const QString &style,
                         QWidget *parent);

// A dues badge kept at its full size, whatever the row's other parts ask for.
QLabel *partyBadge(QLabel *badge);

// The search field of a party list: a search icon in front and, only while it holds
// text, a clear button behind (its buttons named for screen readers).
QLineEdit *partySearchField(const QString &placeholder, const QString &objectName,
                            const QString &accessibleName, QWidget *parent);

// The small busy bar of a list header.
QProgressBar *partyBusyBar(const QString &objectName, const QString &accessibleName, QWidget *parent);

// The thin grey line between a form and its buttons, or a list and its header.
QFrame *partyRule(QWidget *parent);

// The frame of a coloured header band, on the accent gradient; the caller lays it out.
QFrame *partyGradientBand(const QString &objectName, QWidget *parent);

// The header band of the parties' forms: icon, title and subtitle on the accent
// gradient.
QWidget *makePartyDialogHeader(LineIcon icon, const QString &title, const QString &subtitle, QWidget *parent);

// The button row at the foot of a party dialog: the buttons at the right, in order.
QHBoxLayout *partyDialogButtonRow(std::initializer_list<QWidget *> buttons);

// The scrolling body of a party form, without a frame: the fields go into `form`, whose
// margins keep them clear of the dialog's edges. The caller places `scroll`.
struct PartyFormBody
{
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *form = nullptr;
};
PartyFormBody makePartyFormBody(QWidget *dialog);

// What tells one party list pane from another: the names its tests and screen readers
// find, its icon and title, and the search field's texts (no search field when
// `searchPlaceholder` is empty).
struct PartyListPaneSetup
{
    QString paneName;
    LineIcon icon = LineIcon::People;
    QColor iconColor;
    QString title;
    QString titleName;
    QString titleStyle;
    QString busyName;
    QString busyAccessibleName;
    QString searchPlaceholder;
    QString searchName;
    QString searchAccessibleName;
    QString listName;
    // Left unnamed when empty.
    QString scrollName;
};

// The parts of the pane its tab fills and watches.
struct PartyListPane
{
    QFrame *pane = nullptr;
    QProgressBar *busy = nullptr;
    QLineEdit *search = nullptr; // null without a search field
    QWidget *list = nullptr;
    QVBoxLayout *listLayout = nullptr;
};

// The fixed-width left pane of a party tab, top to bottom: icon, title and busy bar;
// the search field; the button `makeAddButton` makes (given the pane as parent, so that
// it follows the search field in the tab order); a rule; the scrolling list of rows.
PartyListPane buildPartyListPane(const PartyListPaneSetup &setup,
                                 const std::function<QWidget *(QWidget *pane)> &makeAddButton,
                                 QWidget *parent);

} // namespace tessaro
