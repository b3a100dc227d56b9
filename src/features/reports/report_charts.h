#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "features/reports/report_bar_painter.h"
#include "features/reports/report_share_lines.h"

namespace tessaro {

// A bar chart of report rows, 180 pixels high and as wide as its card; "No data" when
// it has no rows (also the placeholder of a view without a report).
class ReportBarChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 180;

    explicit ReportBarChart(QWidget *parent = nullptr);

    // Computes the scale once; nothing is redrawn when the same rows come again.
    void setData(const QList<QJsonObject> &rows, const QString &labelKey, const QString &valueKey,
                 const QColor &color);
    const ReportBarPainter &painter() const { return _painter; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportBarPainter _painter;
};

// The payment modes (a dot, the name, the amount and a 60-pixel share bar) or the stock
// categories (the name, the compact amount, the percentage and a full-width share bar).
class ReportShareChart : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        PaymentModes,
        Categories,
    };

    ReportShareChart(Kind kind, const QList<reportshares::Line> &lines, QWidget *parent = nullptr);

    const QList<reportshares::Line> &lines() const { return _lines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int lineHeight() const;

    Kind _kind;
    QList<reportshares::Line> _lines;
};

} // namespace tessaro
