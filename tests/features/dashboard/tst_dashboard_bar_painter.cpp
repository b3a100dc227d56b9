#include <QImage>
#include <QPainter>
#include <QTest>

#include "features/dashboard/dashboard_bar_painter.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Six pixels per character, so label widths are known without a font.
qreal fixedWidth(const QString &text)
{
    return 6.0 * text.size();
}

DashboardBarPainter painterFor(const QList<double> &values, const QStringList &labels = {})
{
    DashboardBarPainter painter;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QVariantMap point{{QStringLiteral("revenue"), values.at(i)}};
        if (i < labels.size())
            point.insert(QStringLiteral("day"), labels.at(i));
        painter.data.append(point);
        painter.maxValue = std::max(painter.maxValue, values.at(i));
    }
    return painter;
}

const QStringList week{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

} // namespace

class TestDashboardBarPainter : public QObject
{
    Q_OBJECT

private slots:
    void drawsNothingWithoutAScale_data();
    void drawsNothingWithoutAScale();
    void placesEachSlot();
    void scalesTheBarsToTheLargest();
    void labelsWiderThanTheirSlotAreLeftOut_data();
    void labelsWiderThanTheirSlotAreLeftOut();
    void aMissingLabelIsEmpty();
    void paintsTrackBarAndNothingElse();
};

void TestDashboardBarPainter::drawsNothingWithoutAScale_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("maxValue");
    QTest::newRow("no points") << QList<double>{} << 100.0;
    QTest::newRow("all days zero") << QList<double>{0, 0, 0} << 0.0;
    QTest::newRow("negative scale") << QList<double>{5} << -1.0;
    QTest::newRow("scale not a number") << QList<double>{5} << qQNaN();
}

void TestDashboardBarPainter::drawsNothingWithoutAScale()
{
    QFETCH(QList<double>, values);
    QFETCH(double, maxValue);
    DashboardBarPainter painter = painterFor(values, week);
    painter.maxValue = maxValue;
    QVERIFY(painter.layout(QSizeF(700, 180), fixedWidth).isEmpty());

    // Not even the tracks reach the canvas.
    QImage canvas(700, 180, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter on(&canvas);
    painter.paint(on, canvas.size());
    on.end();
    QImage blank(canvas.size(), canvas.format());
    blank.fill(Qt::transparent);
    QCOMPARE(canvas, blank);
}

void TestDashboardBarPainter::placesEachSlot()
{
    const DashboardBarPainter painter = painterFor({10, 40, 0, 20, 5, 30, 35}, week);
    const auto places = painter.layout(QSizeF(700, 180), fixedWidth);
    QCOMPARE(places.size(), 7);
    // Slots of 100: bars 60 wide starting 20 into their slot, over the 150 above the labels.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(places[i].track, QRectF(i * 100 + 20, 0, 60, 150));
        QCOMPARE(places[i].label, week[i]);
        // An 18-pixel label centred under its bar, 6 below the bar area.
        QCOMPARE(places[i].labelAt, std::optional<QPointF>(QPointF(i * 100 + 20 + 21, 156)));
    }
    // A day without sales keeps its track and has no bar.
    QVERIFY(!places[2].bar.has_value());
    QVERIFY(places[0].bar.has_value());
}

void TestDashboardBarPainter::scalesTheBarsToTheLargest()
{
    const DashboardBarPainter painter = painterFor({10, 40, 0, 20, -5});
    const auto places = painter.layout(QSizeF(500, 230), fixedWidth);
    // The largest day fills the whole bar area (200 high).
    QCOMPARE(places[1].bar, std::optional<QRectF>(QRectF(120, 0, 60, 200)));
    QCOMPARE(places[0].bar, std::optional<QRectF>(QRectF(20, 150, 60, 50)));
    QCOMPARE(places[3].bar, std::optional<QRectF>(QRectF(320, 100, 60, 100)));
    // A refund day (below zero) shows no bar rather than one hanging under the axis.
    QVERIFY(!places[4].bar.has_value());
    for (const DashboardBarSlot &place : places)
        QCOMPARE(place.track.height(), 200.0);
}

void TestDashboardBarPainter::labelsWiderThanTheirSlotAreLeftOut_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("shown");
    // Seven slots; a three-letter label is 18 pixels wide.
    QTest::newRow("wide card") << qreal(700) << true;
    QTest::newRow("label exactly fits") << qreal(7 * 18) << true;
    QTest::newRow("narrow card") << qreal(7 * 18 - 1) << false;
    QTest::newRow("very narrow card") << qreal(40) << false;
}

void TestDashboardBarPainter::labelsWiderThanTheirSlotAreLeftOut()
{
    QFETCH(qreal, width);
    QFETCH(bool, shown);
    const auto places = painterFor({1, 2, 3, 4, 5, 6, 7}, week).layout(QSizeF(width, 180), fixedWidth);
    QCOMPARE(places.size(), 7);
    for (const DashboardBarSlot &place : places) {
        QCOMPARE(place.labelAt.has_value(), shown);
        // The bars stay, whatever happens to the labels.
        QVERIFY(place.bar.has_value());
    }
}

void TestDashboardBarPainter::aMissingLabelIsEmpty()
{
    const auto places = painterFor({3}).layout(QSizeF(100, 180), fixedWidth);
    QCOMPARE(places.size(), 1);
    QCOMPARE(places[0].label, QString());
    QCOMPARE(places[0].labelAt, std::optional<QPointF>(QPointF(50, 156)));
}

void TestDashboardBarPainter::paintsTrackBarAndNothingElse()
{
    DashboardBarPainter painter = painterFor({0, 10});
    painter.color = QColor(0x0f, 0x76, 0x6e);
    QImage canvas(200, 130, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter on(&canvas);
    painter.paint(on, canvas.size());
    on.end();

    // Inside the full bar: the bar colour; inside the empty day's track: a faint tint of
    // it; between the slots: nothing.
    QCOMPARE(canvas.pixelColor(150, 50), painter.color);
    const QColor track = canvas.pixelColor(50, 50);
    QVERIFY2(track != Qt::white && track.green() > 230, qPrintable(track.name()));
    QCOMPARE(canvas.pixelColor(100, 50), QColor(Qt::white));
}

TESSARO_TEST(TestDashboardBarPainter)
#include "tst_dashboard_bar_painter.moc"
