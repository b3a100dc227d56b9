/*
 * Shows one bill line as a fixed-height row of labels, three editable cells and a remove button,
 * laid out with the grid's shared column stretches. The row only reports events: typing, commits
 * (on Enter or when focus leaves) and removal are emitted as signals tagged with the line's key,
 * and the owner updates the line and calls sync again. sync copies the line's texts into the
 * widgets, touching only what differs, and sets the stock and problem marks. paintEvent draws the
 * alternating fill and the cell separators from the row's index.
 */
#include "features/retail_counter/pos_cart_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_grid_input.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// White for even rows and the pale fill for odd rows; cellLine is the colour of the separators.
const QColor rowFill{0xff, 0xff, 0xff};
const QColor shadedRowFill{0xf4, 0xf7, 0xfb};
const QColor cellLine{0xe2, 0xe8, 0xf0};

QLabel *makeLabel(QWidget *parent, Qt::Alignment alignment)
{
    auto *label = plainLabel(parent);
    // Plain text, so a product or batch name is never taken as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    // Equal text is skipped, so a sync after every keystroke leaves unchanged labels alone; the
    // accessible name follows the visible text.
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(text);
    }
}

// Spelled-out captions used only in the cells' accessible names.
const char *cellCaption(PosCell cell)
{
    switch (cell) {
    case PosCell::Strips:
        return "Strips";
    case PosCell::Tabs:
        return "Loose tablets";
    case PosCell::Discount:
        break;
    }
    return "Discount percent";
}

} // namespace

// The stretches add up to 14, so the product column gets 4/14 of the width left after the fixed
// remove column, which has stretch 0.
const std::array<int, PosCartRow::columnCount> PosCartRow::columnStretch = {4, 1, 2, 1, 1, 2, 1, 2, 0};

PosCartRow::PosCartRow(qint64 key, QWidget *parent)
    : QWidget(parent)
    , _key(key)
    , _product(makeLabel(this, Qt::AlignLeft))
    , _pack(makeLabel(this, Qt::AlignLeft))
    , _batch(makeLabel(this, Qt::AlignLeft))
    , _price(makeLabel(this, Qt::AlignRight))
    , _amount(makeLabel(this, Qt::AlignRight))
    , _remove(new QToolButton(this))
{
    setFixedHeight(rowHeight);
    // The cells are created before the layout is built, because addColumns needs all nine widgets.
    for (PosCell cell : {PosCell::Strips, PosCell::Tabs, PosCell::Discount})
        _cells[size_t(cell)] = makeCell(cell);
    _remove->setObjectName(QStringLiteral("posRemoveLineButton"));
    _remove->setText(QStringLiteral("\u2715"));
    _remove->setToolTip(QStringLiteral("Remove line"));
    _remove->setCursor(Qt::PointingHandCursor);
    _remove->setAutoRaise(true);
    _remove->setProperty("posRemove", true);
    // Emits the key rather than the position, so a click still names the right line after earlier
    // lines were removed.
    connect(_remove, &QToolButton::clicked, this, [this] { emit removeClicked(_key); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This order must match columnStretch and the heading's columns.
    addColumns(layout, {_product, _pack, _batch, cell(PosCell::Strips), cell(PosCell::Tabs), _price,
                        cell(PosCell::Discount), _amount, _remove});
}

void PosCartRow::addColumns(QHBoxLayout *layout, const std::array<QWidget *, columnCount> &cells)
{
    for (int column = 0; column < columnCount; ++column) {
        QWidget *widget = cells[size_t(column)];
        // The last column has a fixed width and no stretch.
        if (column == columnCount - 1) {
            widget->setFixedWidth(removeColumnWidth);
            layout->addWidget(widget);
            continue;
        }
        // Every cell of a column is exactly as wide as its share, whatever its text, so
        // the columns of the heading and of every row line up.
        widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Labels get a 6 px padding on each side; the input cells keep their own margins.
        if (!qobject_cast<PosGridInput *>(widget))
            widget->setContentsMargins(6, 0, 6, 0);
        layout->addWidget(widget, columnStretch[size_t(column)]);
    }
}

PosGridInput *PosCartRow::makeCell(PosCell which)
{
    auto *input = new PosGridInput(QString(), this);
    // Indexed by the PosCell value, so this order must stay Strips, Tabs, Discount.
    static const char *const names[] = {"posStripsCell", "posTabsCell", "posDiscountCell"};
    input->setObjectName(QString::fromLatin1(names[int(which)]));
    // textEdited fires only for user edits, not for setText, so sync replacing a cell's text is
    // not echoed back as an edit.
    connect(input, &QLineEdit::textEdited, this,
            [this, which](const QString &text) { emit cellEdited(_key, which, text); });
    connect(input, &PosGridInput::enterPressed, this,
            [this, which, input] { emit cellCommitted(_key, which, input->text(), true); });
    connect(input, &PosGridInput::focusLeft, this,
            [this, which, input] { emit cellCommitted(_key, which, input->text(), false); });
    return input;
}

PosGridInput *PosCartRow::cell(PosCell which) const
{
    return _cells[size_t(which)];
}

QString PosCartRow::productText() const
{
    return _product->text();
}

QString PosCartRow::amountText() const
{
    return _amount->text();
}

void PosCartRow::setIndex(int index)
{
    if (index == _index)
        return;
    // _index starts at -1 and -1 % 2 is -1 in C++, so the first call always counts as a shade
    // change; after that, only a change between even and odd repaints.
    const bool shadeChanged = (index % 2) != (_index % 2);
    _index = index;
    // Accessible names count lines from 1.
    const QString line = QString::number(index + 1);
    for (PosCell which : {PosCell::Strips, PosCell::Tabs, PosCell::Discount})
        cell(which)->setAccessibleName(
            QStringLiteral("%1, line %2").arg(QLatin1String(cellCaption(which)), line));
    _remove->setAccessibleName(QStringLiteral("Remove line %1").arg(line));
    setAccessibleName(QStringLiteral("Bill line %1").arg(line));
    if (shadeChanged)
        update();
}

void PosCartRow::sync(const PosCartLine &line, int index)
{
    setIndex(index);
    const MedicineItem &medicine = line.medicine;
    setTextIfChanged(_product, medicine.medicineName);
    setTextIfChanged(_pack, QStringLiteral("1*") + QString::number(medicine.packSize()));
    setTextIfChanged(_batch, medicine.batchNumber.value_or(QString()));
    setTextIfChanged(_price, line.stripPriceText());
    setTextIfChanged(_amount, line.lineTotalText());
    // Indexed by PosCell, in the same order as the enum.
    const std::array<const QString *, 3> texts = {&line.stripsText, &line.tabsText, &line.discountText};
    for (PosCell which : {PosCell::Strips, PosCell::Tabs, PosCell::Discount}) {
        PosGridInput *input = cell(which);
        const QString &text = *texts[size_t(which)];
        if (input->text() != text) {
            input->setText(text);
            // A focused cell whose text is replaced (for example, a commit turning "6" into "4")
            // is left fully selected, so the next keystroke overwrites it.
            if (input->hasFocus())
                input->selectAll();
        }
    }
    // The discount is never marked over stock: only quantities can run past the stock.
    const bool overStock = line.isOverStock();
    cell(PosCell::Strips)->setOverStock(overStock);
    cell(PosCell::Tabs)->setOverStock(overStock);
    for (PosCell which : {PosCell::Strips, PosCell::Tabs, PosCell::Discount})
        cell(which)->setUnreadable(line.cellProblem(which));
}

void PosCartRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Odd indexes, that is the second, fourth and later rows, get the shaded fill.
    painter.fillRect(rect(), _index % 2 == 1 ? shadedRowFill : rowFill);
    painter.setPen(cellLine);
    // The thin separator under the row.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    // The thin line at the right of every cell but the last two (amount and remove).
    const std::array<QWidget *, 7> separated = {
        _product, _pack, _batch, cell(PosCell::Strips), cell(PosCell::Tabs), _price, cell(PosCell::Discount)};
    for (QWidget *widget : separated) {
        // right() is the widget's last pixel column, so the line sits on the cell's own edge.
        const int x = widget->geometry().right();
        painter.drawLine(x, 0, x, height());
    }
}

} // namespace tessaro
