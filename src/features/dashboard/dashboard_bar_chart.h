#pragma once

#include <QWidget>

#include "features/dashboard/dashboard_bar_painter.h"

namespace tessaro {

// The dashboard's seven-day sales chart: the bars of DashboardBarPainter, 180 pixels
// high and as wide as its card, with a short text over it while there is nothing to
// draw (loading, no sales, a failed load).
class DashboardBarChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 180;

    explicit DashboardBarChart(QWidget *parent = nullptr);

    // Repaints only when the bars differ from those on show.
    void setPainter(const DashboardBarPainter &painter);
    const DashboardBarPainter &painter() const { return _painter; }

    // The text in the middle of the chart; empty shows none.
    void setMessage(const QString &message);
    QString message() const { return _message; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDescription();

    DashboardBarPainter _painter;
    QString _message;
};

} // namespace tessaro
