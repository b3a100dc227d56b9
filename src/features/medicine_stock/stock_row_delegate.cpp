/*
 * Paints the stock table's cells one column at a time and measures the widths those columns need.
 * paint takes the row's medicine from StockTableModel and the row's marks (background, left bar,
 * dot, name style) from stock::rowMarks. It lays white, then the mark background and a bottom
 * rule, then draws the column's text, icon or badge. The static width helpers use the same
 * padding, icon and dot sizes and the same cellFont as painting, so a measured width fits the
 * painted text; columnFloors gives minimums for the short columns only. sizeHint takes its width
 * from the model and its height from the fixed rowHeight.
 */
#include "features/medicine_stock/stock_row_delegate.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "base/iso_date_time.h"
#include "features/medicine_stock/stock_rules.h"
#include "features/medicine_stock/stock_table_model.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "shared/widgets/header_section_painter.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// Shared by paint and widthToShow: the padding on each side of every cell, the name's status dot,
// and the row icons. Changing one changes both the drawing and the measured widths.
constexpr int cellPadding = 10;
constexpr int dotSize = 8;
constexpr int iconSize = 14;
constexpr int barWidth = 3;
// Row separator, text of an absent generic name, and the category badge fill.
const QColor lineColor(0xF1, 0xF5, 0xF9);
const QColor lighterGrey(0xCB, 0xD5, 0xE1);
const QColor categoryFill(0xF0, 0xFD, 0xFA);

void drawText(QPainter *painter, const QRect &rect, const QString &text, const QColor &color,
              Qt::Alignment alignment, const QFont &font)
{
    painter->setFont(font);
    painter->setPen(color);
    // Text longer than the rect is cut with an ellipsis; vertical centring is always added to the
    // alignment passed in.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment | Qt::AlignVCenter), shown);
}

// A rounded badge whose width follows its text, cut to the cell.
void drawBadge(QPainter *painter, const QRect &cell, const QString &text, const QColor &textColor,
               const QColor &fill, const std::optional<QColor> &border, bool centred, const QFont &font)
{
    QFont badgeFont = font;
    // Badges use a bold font at 85% of the cell font's size.
    badgeFont.setPointSizeF(font.pointSizeF() * 0.85);
    badgeFont.setBold(true);
    const QFontMetrics metrics(badgeFont);
    // A little beyond the text's own advance, so that a badge that fits is never cut.
    const int width = std::min(metrics.horizontalAdvance(text) + 20, cell.width());
    const int height = metrics.height() + 6;
    // Centred on the cell, or flush with its left edge.
    const int left = centred ? cell.center().x() - width / 2 : cell.left();
    const QRect box(left, cell.center().y() - height / 2, width, height);
    painter->setPen(border ? QPen(*border, 1) : Qt::NoPen);
    painter->setBrush(fill);
    // Inset half a pixel so the 1 px antialiased border falls on whole pixels instead of spreading
    // over two.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->setBrush(Qt::NoBrush);
    // 6 px kept clear on each side for the rounded corners.
    drawText(painter, box.adjusted(6, 0, -6, 0), text, textColor, Qt::AlignHCenter, badgeFont);
}

// A pencil drawn in lines: the table's only edit mark, one per row.
void drawPencil(QPainter *painter, const QRectF &box, const QColor &color)
{
    painter->save();
    // Drawn lying along x around the box centre, then turned 45 degrees; save and restore undo the
    // transform. For a 16 px box the length is 14.4 and the thickness about 4.5, with the tip
    // triangle taking the first 4.5 px at the left end.
    painter->translate(box.center());
    painter->rotate(45);
    const qreal length = box.width() * 0.9;
    const qreal thickness = box.width() * 0.28;
    QPainterPath body;
    body.addRect(-length / 2 + thickness, -thickness / 2, length - thickness * 1.3, thickness);
    QPainterPath tip;
    tip.moveTo(-length / 2, 0);
    tip.lineTo(-length / 2 + thickness, -thickness / 2);
    tip.lineTo(-length / 2 + thickness, thickness / 2);
    tip.closeSubpath();
    painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(body);
    painter->drawPath(tip);
    painter->restore();
}

// The font a column's text is drawn in (the name's in the bold of a marked row, the
// wider of its two weights).
QFont cellFont(int column, const QFont &font)
{
    // Quantity and name are measured bold, expiry demi-bold. paint uses the same fonts for
    // quantity and expiry, so their widths and drawing agree.
    QFont cell = font;
    if (column == StockTableModel::QuantityColumn || column == StockTableModel::NameColumn)
        cell.setBold(true);
    else if (column == StockTableModel::ExpiryColumn)
        cell.setWeight(QFont::DemiBold);
    return cell;
}

// `text` with each digit made the face's widest: as wide as any figure of its length.
QString widestDigits(QString text, const QFontMetrics &metrics)
{
    // The widest of 0–9 by advance, keeping the lower digit on a tie. In a proportional face,
    // "00000" then becomes five of that digit.
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    for (QChar &character : text) {
        if (character.isDigit())
            character = widest;
    }
    return text;
}

} // namespace

int StockRowDelegate::widthToShow(int column, const QString &text, const QFont &font)
{
    // The padding on both sides, and the pixel an advance may round away; the batches'
    // count follows its icon, the name its status dot.
    const int icon = column == StockTableModel::BatchesColumn ? iconSize + 6
                     : column == StockTableModel::NameColumn  ? dotSize + 8
                                                              : 0;
    return QFontMetrics(cellFont(column, font)).horizontalAdvance(text) + 2 * cellPadding + 1 + icon;
}

int StockRowDelegate::readableNameWidth(const QFont &font)
{
    // A brand, its strength and a word more: enough to tell "Telma 40" from "Telma AM 40"
    // and from "Telma H 40" at a glance.
    return widthToShow(StockTableModel::NameColumn, QStringLiteral("Augmentin 625 Duo"), font);
}

QList<int> StockRowDelegate::columnFloors(const QString &longestPrice, const QFont &font,
                                          const QFont &captionFont)
{
    // Columns not listed keep floor 0, so they alone give way when space is short.
    QList<int> floors(StockTableModel::ColumnCount, 0);
    // Money and dates whole; the short columns wide enough for their usual figures and
    // their captions, so that the long texts (name, formula, rack, category) give way.
    const std::pair<int, QString> shortest[] = {
        {int(StockTableModel::PriceColumn), longestPrice},
        // In the form every date is shown in, whatever that is.
        {int(StockTableModel::ExpiryColumn), dayText(QDate(2000, 10, 10))},
        {int(StockTableModel::QuantityColumn), QStringLiteral("00000")},
        {int(StockTableModel::UnitColumn), QStringLiteral("00 tabs")},
        {int(StockTableModel::BatchesColumn), QStringLiteral("00 Batches")},
        {int(StockTableModel::ScheduleColumn), QString()},
    };
    const QFontMetrics captions(captionFont);
    for (const auto &[column, text] : shortest) {
        const QFontMetrics metrics(cellFont(column, font));
        const QString caption = StockTableModel::columnTitle(column);
        // Each floor is the wider of two widths: the cell, with digits widened and in the column's
        // own font, and the caption with its header padding. The schedule's empty text needs only
        // padding, so its floor is at least its caption's.
        floors[column] = std::max(widthToShow(column, widestDigits(text, metrics), font),
                                  captions.horizontalAdvance(caption) + 2 * headerCaptionPadding + 1);
    }
    return floors;
}

QSize StockRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The option is unused: the width comes from the model's fixed column widths, and the height
    // is rowHeight.
    return {StockTableModel::columnWidth(index.column()), rowHeight};
}

void StockRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const StockTableModel *>(index.model());
    // Any other model gets nothing painted, not even the background.
    if (!model)
        return;
    const int row = index.row();
    const MedicineItem &medicine = model->medicine(row);
    const bool selected = model->isSelected(row);
    const stock::RowMarks marks = stock::rowMarks(medicine, row, selected);
    const QRect cell = option.rect;
    const QRect inner = cell.adjusted(cellPadding, 0, -cellPadding, 0);
    const QFont font = option.font;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // White goes first, so the row mark background is laid over white whatever the view's own
    // colours are.
    painter->fillRect(cell, Qt::white);
    painter->fillRect(cell, marks.background);
    painter->setPen(lineColor);
    // Each cell draws its own bottom rule, making one continuous line under the row.
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());

    switch (index.column()) {
    case StockTableModel::NameColumn: {
        // The mark bar sits at the very left of the name cell, inside the padding, and is drawn
        // before the dot.
        if (marks.leftBar)
            painter->fillRect(QRect(cell.left(), cell.top(), barWidth, cell.height()), *marks.leftBar);
        const QRect dot(inner.left(), cell.center().y() - dotSize / 2, dotSize, dotSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(marks.dot);
        painter->drawEllipse(dot);
        QFont nameFont = font;
        // The painted weight follows the marks. widthToShow measures bold, the wider weight, so
        // either fits.
        nameFont.setWeight(marks.boldName ? QFont::Bold : QFont::DemiBold);
        drawText(painter, inner.adjusted(dotSize + 8, 0, 0, 0), medicine.medicineName, marks.name,
                 Qt::AlignLeft, nameFont);
        break;
    }
    case StockTableModel::QuantityColumn:
        drawText(painter, inner, stock::quantityText(medicine), stock::quantityColor(medicine),
                 Qt::AlignRight, cellFont(index.column(), font));
        break;
    case StockTableModel::UnitColumn:
        drawText(painter, inner, stock::unitText(medicine), theme::textMuted, Qt::AlignRight, font);
        break;
    case StockTableModel::PriceColumn:
        drawText(painter, inner, stock::priceText(medicine), theme::textStrong, Qt::AlignRight, font);
        break;
    case StockTableModel::RackColumn: {
        const QRectF icon(inner.left(), cell.center().y() - iconSize / 2.0, iconSize, iconSize);
        paintLineIcon(*painter, LineIcon::InventoryBox, icon, theme::textMuted);
        const QRect text = inner.adjusted(iconSize + 6, 0, 0, 0);
        // A medicine without a rack shows rackText's wording in grey italic.
        if (stock::hasRack(medicine)) {
            drawText(painter, text, stock::rackText(medicine), theme::textPrimary, Qt::AlignLeft, font);
        } else {
            QFont italic = font;
            italic.setItalic(true);
            drawText(painter, text, stock::rackText(medicine), palette::slate400, Qt::AlignLeft, italic);
        }
        break;
    }
    case StockTableModel::BatchesColumn: {
        const bool barcode = medicine.barcode && !medicine.barcode->isEmpty();
        const int lineHeight = option.fontMetrics.height();
        // With a barcode, the count line sits just above the cell's centre and the barcode just
        // below it, in the system's fixed-width face at 80%. Without one, the count is centred
        // alone.
        const QRect top =
            barcode ? QRect(inner.left(), cell.center().y() - lineHeight, inner.width(), lineHeight) : inner;
        const QRectF icon(top.left(), top.center().y() - iconSize / 2.0, iconSize, iconSize);
        paintLineIcon(*painter, LineIcon::Document, icon, palette::teal700);
        drawText(painter, top.adjusted(iconSize + 6, 0, 0, 0), stock::batchesText(medicine),
                 theme::textPrimary, Qt::AlignLeft, font);
        if (barcode) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(font.pointSizeF() * 0.8);
            drawText(painter, QRect(inner.left(), cell.center().y() + 1, inner.width(), lineHeight),
                     *medicine.barcode, theme::textMuted, Qt::AlignLeft, mono);
        }
        break;
    }
    case StockTableModel::ExpiryColumn: {
        // The text is the model's display value; only its colour comes from the expiry tone,
        // judged against the model's now().
        const stock::ExpiryTone tone = stock::expiryTone(medicine.nearestExpiry, model->now());
        drawText(painter, inner, index.data().toString(), stock::expiryToneColor(tone), Qt::AlignLeft,
                 cellFont(index.column(), font));
        break;
    }
    case StockTableModel::GenericColumn: {
        const bool present = medicine.genericName && !medicine.genericName->isEmpty();
        QFont italic = font;
        // Italic only for a real generic name; the placeholder is upright and lighter.
        italic.setItalic(present);
        drawText(painter, inner, stock::genericText(medicine), present ? theme::textMuted : lighterGrey,
                 Qt::AlignLeft, italic);
        break;
    }
    case StockTableModel::CategoryColumn:
        // A present category is a left-aligned badge without a border; an absent or empty one is
        // plain grey text.
        if (medicine.category && !medicine.category->isEmpty())
            drawBadge(painter, inner, *medicine.category, palette::teal700, categoryFill, std::nullopt, false,
                      font);
        else
            drawText(painter, inner, stock::categoryText(medicine), palette::slate400, Qt::AlignLeft, font);
        break;
    case StockTableModel::ScheduleColumn: {
        const stock::BadgeColors colors = stock::scheduleBadgeColors(medicine.drugSchedule);
        // Schedule badges are centred, with colours and an optional border chosen per schedule.
        drawBadge(painter, inner, medicine.drugSchedule, colors.text, colors.fill, colors.border, true, font);
        break;
    }
    case StockTableModel::EditColumn: {
        // A 16 px box centred in the cell.
        const QRectF box(cell.center().x() - 8, cell.center().y() - 8, 16, 16);
        drawPencil(painter, box, palette::teal700);
        break;
    }
    default:
        break;
    }
    painter->restore();
}

} // namespace tessaro
