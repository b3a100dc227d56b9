/*
 * Builds the counter's search row: a line edit with a search icon, and an option list parented to
 * the overlay widget so it can float over the page instead of being clipped by the row. An event
 * filter on the field drives everything: focus changes show or hide the list, Up and Down move the
 * list's current row, and Enter raises a signal, so the keyboard never leaves the field.
 * setOptions refills the list in the order given, so a list row is also an index into options(),
 * and placeOptions puts the list below or above the field in the overlay's coordinates.
 */
#include "features/retail_counter/pos_search_row.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "shared/theme/app_theme.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

constexpr int optionListWidth = 400;
constexpr int optionListMaxHeight = 260;

} // namespace

PosSearchRow::PosSearchRow(QWidget *overlayParent, QWidget *parent)
    : QWidget(parent)
    , _overlayParent(overlayParent)
    , _field(new QLineEdit(this))
    , _list(new QListWidget(overlayParent))
{
    setObjectName(QStringLiteral("posSearchRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    _field->setObjectName(QStringLiteral("posSearchField"));
    _field->setPlaceholderText(QStringLiteral("Scan or type to search..."));
    _field->setAccessibleName(QStringLiteral("Medicine search"));
    _field->setProperty("posSearch", true);
    QAction *icon =
        _field->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::LeadingPosition);
    icon->setText(QStringLiteral("Search"));
    // The icon is drawn by a small button of its own, which a screen reader reaches too.
    for (QToolButton *button : _field->findChildren<QToolButton *>()) {
        button->setObjectName(QStringLiteral("posSearchIcon"));
        button->setAccessibleName(icon->text());
    }
    _field->installEventFilter(this);
    layout->addWidget(_field);

    _list->setObjectName(QStringLiteral("posSearchOptions"));
    _list->setAccessibleName(QStringLiteral("Matching medicines"));
    // Clicking an option must not take the focus from the field, which would hide the
    // list before the click lands.
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setFixedWidth(optionListWidth);
    _list->setUniformItemSizes(true);
    _list->setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid %1; }"
                                        "QListWidget::item { padding: 4px 8px; border-bottom: 1px solid %2; }"
                                        "QListWidget::item:selected { background: %3; color: %4; }")
                             .arg(theme::primary.name(), theme::border.name(), QStringLiteral("#ccfbf1"),
                                  theme::textStrong.name()));
    _list->hide();
    connect(_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit optionClicked(_list->row(item)); });
}

void PosSearchRow::setOptions(const QList<MedicineItem> &options)
{
    _options = options;
    _list->clear();
    for (const MedicineItem &item : options) {
        auto *entry =
            new QListWidgetItem(item.medicineName + QLatin1Char('\n') + posOptionDetail(item), _list);
        entry->setData(Qt::AccessibleTextRole, item.medicineName);
    }
    // The first option is highlighted at once, so a scanner's Enter takes it without any arrow
    // key.
    if (!options.isEmpty())
        _list->setCurrentRow(0);
    updateOptionsVisibility();
}

int PosSearchRow::highlighted() const
{
    // Gives -1 for an empty option list whatever row the widget reports.
    return _options.isEmpty() ? -1 : _list->currentRow();
}

bool PosSearchRow::optionsShown() const
{
    return _list->isVisible();
}

void PosSearchRow::updateOptionsVisibility()
{
    // Focus leaving the field hides the list, and an empty result hides it even with the focus.
    const bool show = _field->hasFocus() && !_options.isEmpty();
    if (show) {
        // Placed before it is shown, and raised above the overlay parent's other children.
        placeOptions();
        _list->raise();
    }
    _list->setVisible(show);
}

void PosSearchRow::placeOptions()
{
    if (_options.isEmpty())
        return;
    // Rows shorter than 20 pixels count as 20; with 24-pixel rows, 5 options give 24*5+4 = 124,
    // while 20 options give 484, capped at 260.
    const int rowHeight = qMax(_list->sizeHintForRow(0), 20);
    const int height = qMin(optionListMaxHeight, rowHeight * int(_options.size()) + 4);
    const QPoint below = _field->mapTo(_overlayParent, QPoint(0, _field->height()));
    const QPoint above = _field->mapTo(_overlayParent, QPoint(0, -height));
    // Below is taken when it fits; otherwise above, unless above would start past the overlay's
    // top edge, in which case below is kept anyway.
    const bool roomBelow = below.y() + height <= _overlayParent->height();
    _list->setGeometry(QRect(roomBelow || above.y() < 0 ? below : above, QSize(optionListWidth, height)));
}

bool PosSearchRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        updateOptionsVisibility();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is swallowed even when held, so the line edit never sees it; only the first press
        // signals.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!key->isAutoRepeat())
                emit enterPressed();
            return true;
        }
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && !_options.isEmpty()) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // Clamped, not wrapped: Up on the first row stays there, Down on the last row stays
            // there.
            const int row = qBound(0, _list->currentRow() + step, int(_options.size()) - 1);
            _list->setCurrentRow(row);
            _list->scrollToItem(_list->currentItem());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaro
