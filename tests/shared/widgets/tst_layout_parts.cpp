#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "shared/widgets/elided_label.h"
#include "shared/widgets/flow_layout.h"
#include "support/test_registry.h"

using namespace tessaro;

// The parts that keep long texts from widening a pane: the eliding label and the
// wrapping row.
class TestLayoutParts : public QObject
{
    Q_OBJECT

private slots:
    void elidedLabelCutsAtItsWidthAndKeepsTheWhole();
    void flowRowWrapsInsteadOfWidening();
    void filledFlowRowSpansItsPaneAndWraps();
    void wrappingItemIsAsTallAsItsLines();
};

void TestLayoutParts::elidedLabelCutsAtItsWidthAndKeepsTheWhole()
{
    const QString full = QStringLiteral("Sri Venkateshwara Pharmaceutical Distributors Private Limited");
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *label = new ElidedLabel(full);
    row->addWidget(label, 1);
    auto *badge = new QLabel(QStringLiteral("₹3,123.50"));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(badge);
    window.resize(220, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window never asks for the text's width.
    QVERIFY(window.minimumSizeHint().width() < 220);
    QVERIFY(label->isElided());
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(label->fullText(), full);
    QCOMPARE(label->toolTip(), full);
    QCOMPARE(label->accessibleName(), full);
    QVERIFY(badge->width() >= badge->sizeHint().width());

    window.resize(900, 40);
    QTRY_VERIFY(!label->isElided());
    QCOMPARE(label->text(), full);
}

void TestLayoutParts::flowRowWrapsInsteadOfWidening()
{
    QWidget pane;
    auto *column = new QVBoxLayout(&pane);
    auto *flow = new FlowLayout(8, 4);
    QList<QLabel *> items;
    for (const char *text :
         {"9845012345", "accounts@srivenkateshwarapharma.example.com", "GSTIN: 29ABCDE1234F1Z5",
          "PAN: ABCDE1234F", "D.L.: KA-BLR-20B-123456", "FSSAI: 10019022001234"}) {
        auto *item = new QLabel(QString::fromUtf8(text));
        items.append(item);
        flow->addWidget(item);
    }
    column->addLayout(flow);
    column->addStretch(1);
    int widest = 0;
    for (QLabel *item : items)
        widest = qMax(widest, item->sizeHint().width());
    // As narrow as its widest item, however many there are.
    QVERIFY(pane.minimumSizeHint().width() <= widest + 40);
    pane.resize(widest + 30, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_VERIFY(items.last()->y() > items.first()->y());
    for (QLabel *item : items)
        QVERIFY2(pane.rect().contains(item->geometry()), qPrintable(item->text()));
    // Wide enough, one line.
    pane.resize(2000, 300);
    QTRY_COMPARE(items.last()->y(), items.first()->y());
    QVERIFY(flow->heightForWidth(2000) < flow->heightForWidth(widest));
}

// An item that wraps its own text, narrowed to the pane, gets the height of all its
// lines, and the next line of items starts below them.
void TestLayoutParts::wrappingItemIsAsTallAsItsLines()
{
    QWidget pane;
    auto *column = new QVBoxLayout(&pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto *flow = new FlowLayout(8, 4);
    auto *note = new QLabel(QStringLiteral("Sri Venkateshwara Pharmaceutical Distributors Private Limited, "
                                           "12th Cross, Malleshwaram, Bengaluru 560003"));
    note->setWordWrap(true);
    auto *after = new QLabel(QStringLiteral("GSTIN: 29ABCDE1234F1Z5"));
    flow->addWidget(note);
    flow->addWidget(after);
    column->addLayout(flow);
    column->addStretch(1);
    pane.resize(150, 400);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Narrower than it would be, so on more lines than its hint has room for.
    QTRY_VERIFY(note->width() > 0 && note->width() < note->sizeHint().width());
    QVERIFY(note->heightForWidth(note->width()) > note->sizeHint().height());
    QCOMPARE(note->height(), note->heightForWidth(note->width()));
    QVERIFY(after->y() >= note->geometry().bottom());
    QVERIFY(flow->heightForWidth(pane.width()) >= note->height() + after->height());
}

// Cards of sums side by side span a wide pane edge to edge; on a narrow one they wrap,
// each line spanning it, and never ask the pane for their joint width.
void TestLayoutParts::filledFlowRowSpansItsPaneAndWraps()
{
    QWidget pane;
    auto *column = new QVBoxLayout(&pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto *flow = new FlowLayout(12, 12);
    flow->setFillsLines(true);
    QList<QLabel *> cards;
    for (const char *text : {"₹11111111.50", "₹99999999.99  100%", "₹98765432.75  ₹87654321.25"}) {
        auto *card = new QLabel(QString::fromUtf8(text));
        card->setMinimumWidth(card->sizeHint().width() + 40);
        card->setFixedHeight(60);
        cards.append(card);
        flow->addWidget(card);
    }
    column->addLayout(flow);
    column->addStretch(1);
    int joint = 24;
    int widest = 0;
    for (QLabel *card : cards) {
        joint += card->minimumWidth();
        widest = qMax(widest, card->minimumWidth());
    }
    QCOMPARE(pane.minimumSizeHint().width(), widest);
    pane.resize(joint + 300, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // One line, edge to edge, the room shared out.
    QTRY_COMPARE(cards.last()->geometry().right(), pane.width() - 1);
    QCOMPARE(cards.first()->x(), 0);
    for (QLabel *card : cards) {
        QCOMPARE(card->y(), 0);
        QCOMPARE(card->width(), card->minimumWidth() + 100);
    }
    // Too narrow for the three: the last goes onto a line of its own, which it spans.
    pane.resize(joint - 10, 300);
    QTRY_VERIFY(cards.last()->y() > 0);
    QCOMPARE(cards.last()->width(), pane.width());
    QCOMPARE(cards.at(1)->geometry().right(), pane.width() - 1);
    for (QLabel *card : cards)
        QVERIFY(card->width() >= card->minimumWidth());
}

TESSARO_TEST(TestLayoutParts)
#include "tst_layout_parts.moc"
