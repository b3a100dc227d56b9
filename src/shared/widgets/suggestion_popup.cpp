/*
 * Suggestion list that floats over a host widget under a line edit, drives it through an event
 * filter on the field, and reports a picked row through chosen(row). setSuggestions fills the
 * list, highlights row 0, places it and shows it. Keys pressed in the field move the highlight,
 * take a row or close the list, and the field losing focus hides it. take hides the list before it
 * emits, so any handler of chosen sees it already closed.
 */
#include "shared/widgets/suggestion_popup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include "shared/theme/app_theme.h"

namespace tessaro {

SuggestionPopup::SuggestionPopup(QLineEdit *field, QWidget *host, int width, int maxHeight)
    : QListWidget(host)
    , _field(field)
    , _maxHeight(maxHeight)
{
    // The list never takes the focus: if it did, the field would get a FocusOut and the list would
    // hide itself.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(width);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; border-radius: 6px;"
                                 " font-size: 13px; color: %3; }"
                                 "QListWidget::item { padding: 6px 8px; }"
                                 "QListWidget::item:selected { background: %4; color: white; }")
                      .arg(theme::surface.name(), theme::border.name(), theme::textPrimary.name(),
                           theme::primary.name()));
    hide();
    field->installEventFilter(this);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { take(row(item)); });
}

void SuggestionPopup::setSuggestions(const QStringList &labels)
{
    clear();
    // Clearing before the check means a hidden list never keeps old rows, even when the field is
    // gone or has lost focus.
    if (labels.isEmpty() || !_field || !_field->hasFocus()) {
        hide();
        return;
    }
    addItems(labels);
    setCurrentRow(0);
    place();
    show();
    raise();
}

void SuggestionPopup::dismiss()
{
    hide();
}

void SuggestionPopup::place()
{
    QWidget *host = parentWidget();
    const QPoint below = _field->mapTo(host, QPoint(0, _field->height()));
    const int rows = count();
    // Uniform item sizes let the first row's height stand for every row. Example: 5 rows of 30 px
    // with a 1 px frame give 152 px, capped at _maxHeight.
    const int rowHeight = rows > 0 ? qMax(sizeHintForRow(0), 1) : 0;
    const int height = qMin(_maxHeight, rows * rowHeight + 2 * frameWidth());
    // Opens above the field when there is no room below it.
    int y = below.y();
    // Example: host 600 px high, field 30 px high with its bottom at y 560, list 152 px: 712 is
    // more than 600 and 560 − 30 − 152 = 378 ≥ 0, so the list opens at y 378.
    if (y + height > host->height() && below.y() - _field->height() - height >= 0)
        y = below.y() - _field->height() - height;
    setGeometry(below.x(), y, width(), height);
}

void SuggestionPopup::take(int row)
{
    // currentRow() is −1 on an empty list, so this guard turns Enter into a no-op there.
    if (row < 0 || row >= count())
        return;
    hide();
    emit chosen(row);
}

bool SuggestionPopup::eventFilter(QObject *watched, QEvent *event)
{
    // The field's own destructor still sends it events; by then it is a QLineEdit no
    // more, and reading the guarded pointer would cast it to one.
    if (!qobject_cast<QLineEdit *>(watched) || watched != _field)
        return QListWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        hide();
    } else if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            // The highlight stops at the first and last rows and does not wrap.
            setCurrentRow(qMin(currentRow() + 1, count() - 1));
            // Returning true keeps these keys from the field, so its cursor does not move and it
            // never sees the Enter.
            return true;
        case Qt::Key_Up:
            setCurrentRow(qMax(currentRow() - 1, 0));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            take(currentRow());
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default:
            break;
        }
    }
    return QListWidget::eventFilter(watched, event);
}

} // namespace tessaro
