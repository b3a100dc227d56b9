/*
 * Builds the shared pieces of the parties tabs: rows that respond to clicks and keys, icon
 * buttons, labels, a search field, a busy bar, dialog header and button row, a scrolling form body
 * and the left list pane. Rows find their siblings through `shownRowsOf` on their parent. Up/Down
 * and the refocus after a choice therefore work over the list widget's direct PartyRow children
 * that are not hidden. `buildPartyListPane` hands back the pieces a tab fills: the list and its
 * layout, the search field and the busy bar.
 */
#include "features/parties/party_widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/elided_label.h"

namespace tessaro {

namespace {

// Returns direct children only, skipping hidden ones, and an empty list for a null parent.
// `isHidden` is used rather than visibility, so rows of a list not yet on screen still count.
QList<PartyRow *> shownRowsOf(QWidget *list)
{
    QList<PartyRow *> rows;
    if (!list)
        return rows;
    for (auto *row : list->findChildren<PartyRow *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden())
            rows.append(row);
    }
    return rows;
}

} // namespace

// The `selected` flag is stored as a dynamic property and also picks the row's background.
PartyRow::PartyRow(std::function<void()> onClick, bool selected, QWidget *parent)
    : QFrame(parent)
    , _onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("partyRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("selected", selected);
    // Qt writes the namespaced class as "tessaro--PartyRow"; a plain QFrame rule would
    // also frame every label of the row.
    setStyleSheet(QStringLiteral("tessaro--PartyRow { background: %1; border: 2px solid transparent;"
                                 " border-bottom: 1px solid %2; }"
                                 "tessaro--PartyRow:focus { border: 2px solid %3; }")
                      .arg(selected ? QStringLiteral("#f1f5f9") : QStringLiteral("transparent"),
                           theme::border.name(), theme::primary.name()));
}

void PartyRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the left button is released inside the row, so dragging off the row
    // cancels it. The check is taken before the base handler runs.
    const bool clicked = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    QFrame::mouseReleaseEvent(event);
    // `_onClick` runs after the base handler because it may rebuild the list and delete this row.
    if (clicked)
        _onClick();
}

void PartyRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding Enter or Space selects only once.
        if (!event->isAutoRepeat())
            select();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const QList<PartyRow *> rows = shownRows();
        // There is no wrap-around. With 5 rows and this one at index 4, Down gives 5, which is out
        // of range, so nothing happens. A row not in the list has index -1: Down then focuses the
        // first row and Up does nothing.
        const int next = int(rows.indexOf(this)) + (event->key() == Qt::Key_Down ? 1 : -1);
        if (next >= 0 && next < rows.size())
            rows.at(next)->setFocus(Qt::OtherFocusReason);
        return;
    }
    default:
        QFrame::keyPressEvent(event);
    }
}

// The rows of the same list on show, top to bottom: a list makes them in that order.
QList<PartyRow *> PartyRow::shownRows() const
{
    return shownRowsOf(parentWidget());
}

void PartyRow::select()
{
    // Choosing a party draws its list again: the keys stay on the row chosen, at the
    // same place in the new list, not on whatever follows the old one.
    const int position = int(shownRows().indexOf(this));
    // Guarded pointers are needed because `_onClick` may delete the list and this row.
    QPointer<QWidget> list = parentWidget();
    QPointer<PartyRow> self(this);
    _onClick();
    // Focus is left alone when the list is gone, this row was not among the shown ones, or this
    // row survived and is still shown. The queued step is reached only when the row was deleted or
    // hidden.
    if (!list || position < 0 || (self && !self->isHidden()))
        return;
    // The new rows show on the next turn of the event loop.
    QMetaObject::invokeMethod(
        list,
        [list, position] {
            // Choosing the third row (position 2) of a list rebuilt with 5 rows focuses the new
            // third row. If only 2 rows come back, nothing gets focus.
            const QList<PartyRow *> rows = shownRowsOf(list);
            if (position < rows.size())
                rows.at(position)->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

QToolButton *partyIconButton(LineIcon icon, const QColor &color, const QString &tip,
                             const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(lineIconAsIcon(icon, color));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    // The tooltip doubles as the accessible name, because the button shows only an icon.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QLabel *partyLabel(const QString &text, const QString &objectName, const QString &style, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setObjectName(objectName);
    // Plain text makes markup characters in a name show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QLabel *partyElidedLabel(const QString &text, const QString &objectName, const QString &style,
                         QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setObjectName(objectName);
    label->setStyleSheet(style);
    return label;
}

QLabel *partyBadge(QLabel *badge)
{
    // A fixed policy keeps the badge at its size hint instead of stretching with the row.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

QLineEdit *partySearchField(const QString &placeholder, const QString &objectName,
                            const QString &accessibleName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    field->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::LeadingPosition);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 7px; }")
            .arg(theme::border.name()));
    // Qt makes a button of each action; the first is the search icon, the last the
    // clear button.
    const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
    // With two buttons, "searchIcon" and "searchClear" are set for objectName "search". A lone
    // button is always named as the icon.
    for (int index = 0; index < buttons.size(); ++index) {
        const bool clear = index == buttons.size() - 1 && buttons.size() > 1;
        buttons[index]->setObjectName(objectName
                                      + (clear ? QStringLiteral("Clear") : QStringLiteral("Icon")));
        buttons[index]->setAccessibleName(clear ? QStringLiteral("Clear search") : accessibleName);
    }
    return field;
}

QProgressBar *partyBusyBar(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    // A 0..0 range makes Qt show an indeterminate busy animation rather than a value.
    bar->setRange(0, 0);
    bar->setFixedSize(48, 6);
    bar->setTextVisible(false);
    return bar;
}

QFrame *partyRule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // An HLine frame is drawn in the foreground colour, so `color` sets the line's colour.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    return line;
}

QFrame *partyGradientBand(const QString &objectName, QWidget *parent)
{
    auto *band = new QFrame(parent);
    band->setObjectName(objectName);
    // The rule is scoped to the object name so the gradient does not spread to the labels inside
    // the band.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                       " stop:0 %2, stop:1 %3); }")
                            .arg(objectName, theme::navy.name(), theme::primary.name()));
    return band;
}

QWidget *makePartyDialogHeader(LineIcon icon, const QString &title, const QString &subtitle, QWidget *parent)
{
    QFrame *band = partyGradientBand(QStringLiteral("partyDialogHeader"), parent);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(22, 16, 22, 16);
    row->setSpacing(14);
    auto *iconLabel = plainLabel(band);
    iconLabel->setPixmap(lineIconPixmap(icon, 28, Qt::white, band->devicePixelRatioF()));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = plainLabel(title, band);
    titleLabel->setObjectName(QStringLiteral("partyDialogTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
    texts->addWidget(titleLabel);
    // An empty subtitle adds no label at all, and the title stands alone.
    if (!subtitle.isEmpty()) {
        auto *subtitleLabel = plainLabel(subtitle, band);
        subtitleLabel->setObjectName(QStringLiteral("partyDialogSubtitle"));
        subtitleLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 12px;"));
        texts->addWidget(subtitleLabel);
    }
    row->addLayout(texts, 1);
    return band;
}

QHBoxLayout *partyDialogButtonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(22, 12, 22, 16);
    // The leading stretch pushes the buttons to the right, in the order given.
    row->addStretch(1);
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

// Returns the scroll area, its content widget and the form layout. The caller adds the scroll area
// to the dialog and the fields to `form`. A resizable widget makes the content follow the scroll
// area's width.
PartyFormBody makePartyFormBody(QWidget *dialog)
{
    PartyFormBody body;
    body.scroll = new QScrollArea(dialog);
    body.scroll->setWidgetResizable(true);
    body.scroll->setFrameShape(QFrame::NoFrame);
    // The fields are the stops of the Tab chain; the frame around them is none, and
    // still brings the focused field into view.
    body.scroll->setFocusPolicy(Qt::NoFocus);
    body.content = new QWidget(body.scroll);
    body.form = new QVBoxLayout(body.content);
    body.form->setContentsMargins(22, 16, 22, 4);
    body.form->setSpacing(0);
    body.scroll->setWidget(body.content);
    return body;
}

PartyListPane buildPartyListPane(const PartyListPaneSetup &setup,
                                 const std::function<QWidget *(QWidget *pane)> &makeAddButton,
                                 QWidget *parent)
{
    // Every tab's list pane keeps one width, so switching tabs does not move the rows.
    constexpr int paneWidth = 360;
    PartyListPane parts;
    auto *left = new QFrame(parent);
    parts.pane = left;
    left->setObjectName(setup.paneName);
    left->setFixedWidth(paneWidth);
    left->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-right: 1px solid %3; }")
                            .arg(setup.paneName, theme::surface.name(), theme::border.name()));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *icon = plainLabel(left);
    // `parent` must be non-null: its pixel ratio sizes the icon.
    icon->setPixmap(lineIconPixmap(setup.icon, 22, setup.iconColor, parent->devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(partyLabel(setup.title, setup.titleName, setup.titleStyle, left), 1);
    parts.busy = partyBusyBar(setup.busyName, setup.busyAccessibleName, left);
    header->addWidget(parts.busy);
    column->addLayout(header);

    // With an empty placeholder no search field is built, and `parts.search` keeps the value
    // PartyListPane gives it.
    if (!setup.searchPlaceholder.isEmpty()) {
        parts.search =
            partySearchField(setup.searchPlaceholder, setup.searchName, setup.searchAccessibleName, left);
        column->addWidget(parts.search);
    }
    // The add button is made with the pane as its parent and sits between the search field and the
    // rule.
    column->addWidget(makeAddButton(left));

    column->addWidget(partyRule(left));

    auto *scroll = new QScrollArea(left);
    // The rows are the Tab stops, and scroll themselves into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    if (!setup.scrollName.isEmpty())
        scroll->setObjectName(setup.scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows fit the pane's width (their long texts are cut), never scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A focused control is scrolled into view even without a scroll bar; a row that is
    // still too wide loses its right edge, never its first characters.
    QScrollBar *sideways = scroll->horizontalScrollBar();
    // Any sideways scroll is snapped back. For example, focusing a row 40 px wider than the pane
    // would move the value to 40, and this returns it to the minimum.
    QObject::connect(sideways, &QScrollBar::valueChanged, sideways, [sideways](int value) {
        if (value != sideways->minimum())
            sideways->setValue(sideways->minimum());
    });
    parts.list = new QWidget(scroll);
    parts.list->setObjectName(setup.listName);
    parts.listLayout = new QVBoxLayout(parts.list);
    // With zero margins and spacing the rows stack edge to edge, divided only by their own bottom
    // borders.
    parts.listLayout->setContentsMargins(0, 0, 0, 0);
    parts.listLayout->setSpacing(0);
    scroll->setWidget(parts.list);
    // Stretch 1 gives the list all the height left in the pane.
    column->addWidget(scroll, 1);
    return parts;
}

} // namespace tessaro
