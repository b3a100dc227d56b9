/*
 * Lays out ElidedLabel captions in a horizontal row, some at fixed widths and the last one
 * stretching. It checks that they sit side by side without overlap, that a caption too narrow for
 * its text is cut and keeps its full text as a tooltip, and that the stretching caption stays
 * whole.
 */
#include <QHBoxLayout>
#include <QTest>

#include "shared/widgets/elided_label.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestElidedLabel : public QObject
{
    Q_OBJECT

private slots:
    void captionsInARowKeepTheirOwnPlaces();
};

// The column captions of a line grid: fixed widths side by side, the last one taking
// what is left. Each lies beside the one before it, never over it.
void TestElidedLabel::captionsInARowKeepTheirOwnPlaces()
{
    QWidget band;
    auto *row = new QHBoxLayout(&band);
    row->setSpacing(4);
    QList<ElidedLabel *> captions;
    for (const auto &[text, width] : QList<std::pair<QString, int>>{
             {QStringLiteral("#"), 30},
             {QStringLiteral("Medicine Name"), 190},
             {QStringLiteral("Free (Str)"), 40},
         }) {
        auto *caption = new ElidedLabel(text, &band);
        caption->setFixedWidth(width);
        row->addWidget(caption);
        captions << caption;
    }
    auto *last = new ElidedLabel(QStringLiteral("Amount"), &band);
    last->setMinimumWidth(80);
    // Stretch factor 1 gives the last caption whatever width the fixed captions and the 4 px
    // spacing leave.
    row->addWidget(last, 1);
    captions << last;
    band.resize(700, 40);
    band.show();
    // Waiting for the window to be exposed lets the layout run, so the geometries read below are
    // real.
    QVERIFY(QTest::qWaitForWindowExposed(&band));

    for (int i = 1; i < captions.size(); ++i) {
        // geometry().right() is the last pixel column inside a widget, so a left edge greater than
        // it means the two captions do not overlap.
        QVERIFY2(captions.at(i)->geometry().left() > captions.at(i - 1)->geometry().right(),
                 qPrintable(captions.at(i)->fullText()));
    }
    QCOMPARE(captions.at(1)->width(), 190);
    // At 40 px, "Free (Str)" has too little room, so it is elided and its tooltip holds the whole
    // caption.
    QVERIFY(captions.at(2)->isElided());
    QCOMPARE(captions.at(2)->toolTip(), QStringLiteral("Free (Str)"));
    QVERIFY(!last->isElided());
}

TESSARO_TEST(TestElidedLabel)
#include "tst_elided_label.moc"
