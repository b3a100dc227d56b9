/*
 * Checks the layout that ReportBarPainter works out for a bar chart, and the share lines that
 * reportshares builds for categories and payment modes, without painting anything. Each layout
 * comes from a painter made by painterOf: one row per day of March 2025 keyed "period" and
 * "revenue", with maxValue taken by maxOf from those rows. The fixed measure gives every text a
 * known size, so each expected box and position follows from character counts. rowsOf makes the
 * plain name-and-value rows that the share functions read.
 */
#include <cmath>

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "features/reports/report_bar_painter.h"
#include "features/reports/report_share_lines.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Every text 10 pixels per character and 12 high.
QSizeF measure(const QString &text, ReportBarPainter::Text)
{
    // Width grows with the character count and the text kind is ignored, so "381.68" is 60 pixels
    // wide and "03-365" is 60 too.
    return QSizeF(10.0 * text.size(), 12);
}

ReportBarPainter painterOf(const QList<double> &values)
{
    ReportBarPainter painter;
    painter.labelKey = "period";
    painter.valueKey = "revenue";
    painter.color = Qt::darkCyan;
    for (int i = 0; i < values.size(); ++i)
        painter.data.append(
            QJsonObject{{"period", QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                        {"revenue", values.at(i)}});
    // maxValue is read only after all rows are added, so it covers every value; later edits to
    // data in a test change labels, not this maximum.
    painter.maxValue = ReportBarPainter::maxOf(painter.data, painter.valueKey);
    return painter;
}

QList<QJsonObject> rowsOf(const QString &nameKey, const QString &valueKey, const QList<double> &values)
{
    QList<QJsonObject> rows;
    for (int i = 0; i < values.size(); ++i)
        rows.append(QJsonObject{{nameKey, QStringLiteral("R%1").arg(i)}, {valueKey, values.at(i)}});
    return rows;
}

} // namespace

class TestReportCharts : public QObject
{
    Q_OBJECT

private slots:
    void oneBarIsCentredAndNarrow();
    void allZeroGivesStripsAndZeroLevels();
    void valueLabelsOnlyUpToTwelveBars_data();
    void valueLabelsOnlyUpToTwelveBars();
    void theLargestBarReachesTheTop();
    void smallLevelsNeverRepeat_data();
    void smallLevelsNeverRepeat();
    void levelFiguresAreNeverCut_data();
    void levelFiguresAreNeverCut();
    void axisLabelsLoseTheYear();
    void dashesAreCutAtTheEnd();
    void crowdedLabelsThinOut();
    void categoriesShowEightOfTheirShares();
    void paymentModesKeepUnknownNames();
};

void TestReportCharts::oneBarIsCentredAndNarrow()
{
    // A 600 by 180 area; the plot's width is 600 less 63 of margins, 537 pixels.
    const ReportBarLayout shape = painterOf({500}).layout(QSizeF(600, 180), measure);
    QCOMPARE(shape.bars.size(), 1);
    const QRectF bar = shape.bars.first().bar;
    // A lone bar keeps a width of 48 rather than filling the 537-pixel plot.
    QCOMPARE(bar.width(), 48.0);
    // The plot spans 48 .. 585: the bar's middle is its middle.
    QCOMPARE(bar.center().x(), 48 + (600 - 63) / 2.0);
}

void TestReportCharts::allZeroGivesStripsAndZeroLevels()
{
    // The values 0, 0 and -5 leave nothing above zero, so there is no height to scale bars to.
    const ReportBarLayout shape = painterOf({0, 0, -5}).layout(QSizeF(600, 180), measure);
    QCOMPARE(shape.levels.size(), 5);
    QCOMPARE(shape.levels.at(0).label, "₹0");
    for (int i = 1; i < 5; ++i)
        QCOMPARE(shape.levels.at(i).label, "0");
    for (const ReportBarSlot &slot : shape.bars) {
        // Each bar is then a 2-pixel strip sitting on the baseline at 155, too low to carry a
        // value label.
        QCOMPARE(slot.bar.height(), 2.0);
        QCOMPARE(slot.bar.top(), 155.0);
        QVERIFY(!slot.valueLabel);
    }
    // Of the levels checked, only the middle one draws a grid line; the bottom and top do not.
    QCOMPARE(shape.levels.at(2).gridLine, true);
    QCOMPARE(shape.levels.at(0).gridLine, false);
    QCOMPARE(shape.levels.at(4).gridLine, false);
}

void TestReportCharts::valueLabelsOnlyUpToTwelveBars_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<bool>("labelled");
    QTest::newRow("12 bars") << 12 << true;
    QTest::newRow("13 bars") << 13 << false;
}

void TestReportCharts::valueLabelsOnlyUpToTwelveBars()
{
    QFETCH(int, bars);
    QFETCH(bool, labelled);
    QList<double> values(bars, 1000);
    values[0] = 10; // 1.4 pixels high: too low for a label in any case
    // Labels depend on the bar count, not on width alone: the 1200-pixel area is the same for 12
    // and 13 bars.
    const ReportBarLayout shape = painterOf(values).layout(QSizeF(1200, 180), measure);
    QVERIFY(!shape.bars.first().valueLabel);
    QCOMPARE(shape.bars.last().valueLabel.has_value(), labelled);
    if (labelled)
        QCOMPARE(*shape.bars.last().valueLabel, "1.0K");
}

void TestReportCharts::theLargestBarReachesTheTop()
{
    // 250 is a quarter of the largest value, 1000, so its bar is a quarter of the 140-pixel plot
    // height: 35.
    const ReportBarLayout shape = painterOf({250, 1000, 500}).layout(QSizeF(600, 180), measure);
    QCOMPARE(shape.bars.at(1).bar.top(), shape.levels.at(4).y);
    QCOMPARE(shape.levels.at(4).label, "1.0K");
    // The value label sits 3 pixels above its bar's top.
    QCOMPARE(shape.bars.at(1).valueLabelBox.bottom(), shape.bars.at(1).bar.top() - 3);
    QCOMPARE(shape.bars.at(0).bar.height(), 140 / 4.0);
}

void TestReportCharts::smallLevelsNeverRepeat_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<QStringList>("levels");
    // A month's GST of ₹3.50 once read "1, 2, 3, 3".
    QTest::newRow("3.5") << 3.5 << QStringList{"0.88", "1.75", "2.63", "3.50"};
    // Each expected list is four even steps up to the largest value: 6 / 4 = 1.5, so the labels
    // are 1.5, 3.0, 4.5, 6.0.
    QTest::newRow("6") << 6.0 << QStringList{"1.5", "3.0", "4.5", "6.0"};
    QTest::newRow("400") << 400.0 << QStringList{"100", "200", "300", "400"};
    QTest::newRow("2000") << 2000.0 << QStringList{"500", "1.0K", "1.5K", "2.0K"};
}

void TestReportCharts::smallLevelsNeverRepeat()
{
    QFETCH(double, largest);
    QFETCH(QStringList, levels);
    const ReportBarLayout shape = painterOf({largest / 2, largest}).layout(QSizeF(600, 180), measure);
    QStringList shown;
    for (int i = 1; i < shape.levels.size(); ++i)
        shown << shape.levels.at(i).label;
    QCOMPARE(shown, levels);
}

void TestReportCharts::levelFiguresAreNeverCut_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<QString>("top");
    QTest::addColumn<qreal>("axis");
    QTest::newRow("fits the margin") << 400.0 << "400" << ReportBarPainter::leftMargin;
    // Six characters of 10 pixels: "381.68" once read "81.68".
    QTest::newRow("two decimals") << 381.68 << "381.68" << 2 + 60 + ReportBarPainter::levelGap;
}

void TestReportCharts::levelFiguresAreNeverCut()
{
    QFETCH(double, largest);
    QFETCH(QString, top);
    QFETCH(qreal, axis);
    // When the top figure is wider than the margin, the axis moves right so that every level box
    // still ends levelGap short of it.
    const ReportBarLayout shape = painterOf({largest / 2, largest}).layout(QSizeF(600, 180), measure);
    QCOMPARE(shape.levels.last().label, top);
    QCOMPARE(shape.valueAxis.x1(), axis);
    QCOMPARE(shape.baseLine.x1(), axis);
    for (const ReportBarLevel &level : shape.levels) {
        QVERIFY2(level.labelBox.left() >= 0, qPrintable(level.label));
        QCOMPARE(level.labelBox.right(), axis - ReportBarPainter::levelGap);
    }
    // The bars share what is left right of the axis.
    QVERIFY(shape.bars.first().bar.left() > axis);
    QVERIFY(shape.bars.last().bar.right() < 600 - ReportBarPainter::rightMargin);
}

void TestReportCharts::axisLabelsLoseTheYear()
{
    ReportBarPainter painter = painterOf({1, 2});
    // The second row's period is year and month only.
    painter.data[1]["period"] = "2025-03";
    const ReportBarLayout shape = painter.layout(QSizeF(600, 180), measure);
    // The leading year and its dash are dropped: "2025-03-01" becomes "03-01" and "2025-03"
    // becomes "03".
    QCOMPARE(shape.bars.at(0).axisLabel, "03-01");
    QCOMPARE(shape.bars.at(1).axisLabel, "03");
    // Axis labels start 6 pixels below the 155 baseline.
    QCOMPARE(shape.bars.at(0).axisLabelBox.top(), 155.0 + 6);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-")).isValid());
}

void TestReportCharts::dashesAreCutAtTheEnd()
{
    // An 18-long line gives three dashes, the last cut short to end at 18; a zero-length line
    // gives none.
    const QList<QLineF> dashes = ReportBarPainter::dashes(QPointF(0, 0), QPointF(18, 0));
    QCOMPARE(dashes.size(), 3);
    QCOMPARE(dashes.last(), QLineF(16, 0, 18, 0));
    QVERIFY(ReportBarPainter::dashes(QPointF(3, 3), QPointF(3, 3)).isEmpty());
}

void TestReportCharts::crowdedLabelsThinOut()
{
    // A year by day: 365 slots of 3.1 pixels under labels up to 60 pixels wide ("03-365").
    const ReportBarLayout year = painterOf(QList<double>(365, 5)).layout(QSizeF(1200, 180), measure);
    // Each slot is 1137 / 365, about 3.115 pixels; a 60-pixel label plus a 4-pixel gap needs 64 /
    // 3.115 = 20.5 slots, so every = 21.
    const qreal slot = (1200 - 63) / 365.0;
    const int every = int(std::ceil((60 + 4) / slot));
    // Bars 0 and 21 show their labels and bars 1 and 20 do not.
    QVERIFY(year.bars.at(0).axisLabelShown);
    QVERIFY(!year.bars.at(1).axisLabelShown);
    QVERIFY(year.bars.at(every).axisLabelShown);
    QVERIFY(!year.bars.at(every - 1).axisLabelShown);
    // Seven slots of about 162 pixels each leave room for every label.
    const ReportBarLayout week = painterOf(QList<double>(7, 5)).layout(QSizeF(1200, 180), measure);
    for (const ReportBarSlot &slot7 : week.bars)
        QVERIFY(slot7.axisLabelShown);
}

void TestReportCharts::categoriesShowEightOfTheirShares()
{
    // Ten equal categories total 100, so each is 10%, a share of 0.1 and "₹10"; only eight lines
    // come back.
    const QList<reportshares::Line> lines =
        reportshares::categories(rowsOf("category", "value", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.first().percent, "10%");
    QCOMPARE(lines.first().share, 0.1);
    QCOMPARE(lines.first().amount, "₹10");
    // The seventh line takes the first line's colour.
    QCOMPARE(lines.at(6).color, lines.at(0).color);
    QCOMPARE(lines.at(5).color, QColor(0x0d, 0x94, 0x88));
    QVERIFY(reportshares::categories({}).isEmpty());
}

void TestReportCharts::paymentModesKeepUnknownNames()
{
    // The rows total 400, so 300 is a share of 0.75, and the amount is printed with paise.
    QList<QJsonObject> rows = rowsOf("payment_mode", "total", {300, 100});
    rows[0]["payment_mode"] = "upi";
    rows[1]["payment_mode"] = "voucher";
    const QList<reportshares::Line> lines = reportshares::paymentModes(rows);
    // "upi" is printed as "UPI", while a mode the code does not know, "voucher", keeps its own
    // spelling.
    QCOMPARE(lines.at(0).name, "UPI");
    QCOMPARE(lines.at(1).name, "voucher");
    QCOMPARE(lines.at(0).share, 0.75);
    QCOMPARE(lines.at(0).amount, "₹300.00");
    QVERIFY(lines.at(0).percent.isEmpty());
    // When every total is zero, the share is 0.
    QCOMPARE(reportshares::paymentModes(rowsOf("payment_mode", "total", {0, 0})).first().share, 0.0);
}

TESSARO_TEST(TestReportCharts)
#include "tst_report_charts.moc"
