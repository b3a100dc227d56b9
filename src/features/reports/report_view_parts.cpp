/*
 * Builds the shared pieces of the report views: figure tiles styled from one accent colour, and
 * named bar charts. Each call returns a new widget with no parent, which the caller places in a
 * layout.
 */
#include "features/reports/report_view_parts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "features/reports/report_charts.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace reportparts {

QWidget *tile(const QString &label, const QString &value, LineIcon icon, const QColor &color)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("reportTile"));
    // Three shades of the accent: a 5% fill and a 25% border for the card, and a 12% fill for the
    // icon's square.
    QColor tint = color;
    tint.setAlphaF(0.05f);
    QColor edge = color;
    edge.setAlphaF(0.25f);
    card->setStyleSheet(
        QStringLiteral("#reportTile { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(tint.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    auto *badge = plainLabel();
    badge->setFixedSize(30, 30);
    badge->setAlignment(Qt::AlignCenter);
    QColor badgeTint = color;
    badgeTint.setAlphaF(0.12f);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(badgeTint.name(QColor::HexArgb)));
    // The 18-pixel icon is drawn at the card's device pixel ratio.
    badge->setPixmap(lineIconPixmap(icon, 18, color, card->devicePixelRatioF()));
    auto *figure = plainLabel(value);
    figure->setObjectName(QStringLiteral("tileValue"));
    figure->setStyleSheet(QStringLiteral("color: %1; font-size: 19px; font-weight: 800;").arg(color.name()));
    auto *caption = plainLabel(label);
    caption->setObjectName(QStringLiteral("tileLabel"));
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    layout->addWidget(badge);
    layout->addWidget(figure);
    layout->addWidget(caption);
    // Screen readers hear caption and figure together, as "label: value".
    card->setAccessibleName(label + QStringLiteral(": ") + value);
    return card;
}

ReportBarChart *barChart(const QList<QJsonObject> &rows, const QString &labelKey, const QString &valueKey,
                         const QColor &color, const QString &name)
{
    // setData receives the rows with the keys naming each bar's label and value.
    auto *chart = new ReportBarChart;
    chart->setObjectName(QStringLiteral("reportBarChart"));
    chart->setAccessibleName(name);
    chart->setData(rows, labelKey, valueKey, color);
    return chart;
}

} // namespace reportparts

} // namespace tessaro
