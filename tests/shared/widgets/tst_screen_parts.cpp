/*
 * Lays out two shared screen parts in real windows and checks their geometry: three KPI cards in
 * one row with no margins or spacing, and an empty state with an icon, a title, a message and a
 * button below them. It also checks that each keeps its text as given: a card's title as its
 * accessible name and its value after setValue, and the empty state's message as plain text.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shared/widgets/empty_state.h"
#include "shared/widgets/kpi_stat_card.h"
#include "shared/widgets/line_icon.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestScreenParts : public QObject
{
    Q_OBJECT

private slots:
    void kpiCardsShareTheRowEvenly();
    void emptyStateShowsItsPartsInOrder();
};

void TestScreenParts::kpiCardsShareTheRowEvenly()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no margins or spacing, the 900-wide row leaves exactly 900 for the cards: 300 each when
    // shared evenly.
    layout->setSpacing(0);
    const QIcon icon = lineIconAsIcon(LineIcon::Document, Qt::black);
    auto *short1 = new KpiStatCard(QStringLiteral("Bills"), QStringLiteral("4"), icon, Qt::red);
    auto *long1 = new KpiStatCard(QStringLiteral("Today's sales across all counters"),
                                  QStringLiteral("₹12,34,567.50"), icon, Qt::blue);
    auto *short2 = new KpiStatCard(QStringLiteral("Stock"), QStringLiteral("120"), icon, Qt::green);
    layout->addWidget(short1);
    layout->addWidget(long1);
    layout->addWidget(short2);
    row.resize(900, 120);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(short1->width(), 300);
    // The long title and value get no more width than the short ones.
    QCOMPARE(long1->width(), 300);
    QCOMPARE(short2->width(), 300);
    QCOMPARE(long1->accessibleName(), QStringLiteral("Today's sales across all counters"));
    long1->setValue(QStringLiteral("₹1.00"));
    QCOMPARE(long1->value(), QStringLiteral("₹1.00"));
}

void TestScreenParts::emptyStateShowsItsPartsInOrder()
{
    auto *reload = new QPushButton(QStringLiteral("Reload"));
    EmptyState empty(lineIconAsIcon(LineIcon::Inbox, Qt::gray), QStringLiteral("No invoices"),
                     QStringLiteral("Nothing <b>yet</b> & more"), reload);
    empty.resize(500, 400);
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    auto *icon = empty.findChild<QLabel *>(QStringLiteral("emptyStateIcon"));
    auto *title = empty.findChild<QLabel *>(QStringLiteral("emptyStateTitle"));
    auto *message = empty.findChild<QLabel *>(QStringLiteral("emptyStateMessage"));
    QVERIFY(icon && title && message);
    // Each bottom must lie above the next top, so the parts go down in order, icon, title, message
    // and button, with no overlap.
    QVERIFY(icon->geometry().bottom() < title->geometry().top());
    QVERIFY(title->geometry().bottom() < message->geometry().top());
    QVERIFY(message->geometry().bottom() < reload->geometry().top());
    // The message is shown as written, never as markup.
    QCOMPARE(empty.message(), QStringLiteral("Nothing <b>yet</b> & more"));
    // The label holds the escaped form of the text, so the tag is drawn as characters.
    QVERIFY(message->text().contains(QStringLiteral("&lt;b&gt;")));
}

TESSARO_TEST(TestScreenParts)
#include "tst_screen_parts.moc"
