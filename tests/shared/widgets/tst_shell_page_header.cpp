/*
 * Checks a page header with a title, a subtitle, a search field and actions through its public
 * setters. The search field, reached by searchField(), is shown or hidden by setShowSearch; its
 * hint falls back to a default; each change of its text is reported whole to the callback set by
 * setOnSearchChanged; and its text outlasts changes to the rest of the header. The layout is
 * checked at 800 wide, with and without an action.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shared/widgets/shell_page_header.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestShellPageHeader : public QObject
{
    Q_OBJECT

private slots:
    void searchFieldFollowsShowSearch();
    void everyChangeReportsTheWholeText();
    void hintDefaultsToSearch();
    void textSurvivesChangesOfTheHeader();
    void withoutActionsTheTitleTakesTheWidth();
};

void TestShellPageHeader::searchFieldFollowsShowSearch()
{
    ShellPageHeader header(QStringLiteral("Invoices"), QStringLiteral("All bills"));
    header.setSearchHint(QStringLiteral("Invoice number"));
    header.setOnSearchChanged([](const QString &) {});
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    // The field stays hidden until setShowSearch(true), even with a hint and a callback set.
    QVERIFY(!header.searchField()->isVisible());

    header.setShowSearch(true);
    QVERIFY(header.searchField()->isVisible());
    // Once shown, the field is 420 wide.
    QCOMPARE(header.searchField()->width(), 420);
    header.setShowSearch(false);
    QVERIFY(!header.searchField()->isVisible());
}

void TestShellPageHeader::everyChangeReportsTheWholeText()
{
    ShellPageHeader header(QStringLiteral("Customers"), QString());
    header.setShowSearch(true);
    QStringList seen;
    header.setOnSearchChanged([&](const QString &text) { seen << text; });
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    header.searchField()->setFocus();
    QTest::keyClicks(header.searchField(), QStringLiteral("B+"));
    QTest::keyClick(header.searchField(), Qt::Key_Backspace);
    // keyClicks types "B" and then "+", and Backspace takes the plus away: three changes, each
    // reported as the whole text rather than the key.
    QCOMPARE(seen, (QStringList{QStringLiteral("B"), QStringLiteral("B+"), QStringLiteral("B")}));
}

void TestShellPageHeader::hintDefaultsToSearch()
{
    ShellPageHeader header(QStringLiteral("Stock"), QString());
    header.setShowSearch(true);
    QCOMPARE(header.searchField()->placeholderText(), QStringLiteral("Search…"));
    header.setSearchHint(QStringLiteral("Medicine or batch"));
    QCOMPARE(header.searchField()->placeholderText(), QStringLiteral("Medicine or batch"));
    // The hint is also the field's accessible name.
    QCOMPARE(header.searchField()->accessibleName(), QStringLiteral("Medicine or batch"));
    // std::nullopt brings back the default hint.
    header.setSearchHint(std::nullopt);
    QCOMPARE(header.searchField()->placeholderText(), QStringLiteral("Search…"));
}

void TestShellPageHeader::textSurvivesChangesOfTheHeader()
{
    ShellPageHeader header(QStringLiteral("Stock"), QStringLiteral("Medicines"));
    header.setShowSearch(true);
    header.searchField()->setText(QStringLiteral("para"));
    header.setTitle(QStringLiteral("Medicine Stock"));
    header.setSubtitle(QStringLiteral("With batches"));
    header.setSearchHint(QStringLiteral("Name"));
    header.setActions({new QPushButton(QStringLiteral("Export"))});
    header.setShowSearch(false);
    header.setShowSearch(true);
    // The text typed before the changes is still there after the title, subtitle, hint and actions
    // change and the field is hidden and shown.
    QCOMPARE(header.searchField()->text(), QStringLiteral("para"));
}

void TestShellPageHeader::withoutActionsTheTitleTakesTheWidth()
{
    ShellPageHeader header(QStringLiteral("Reports"), QStringLiteral("Sales, GST and stock"));
    header.resize(800, header.sizeHint().height());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    auto *title = header.findChild<QWidget *>(QStringLiteral("pageTitle"));
    QVERIFY(title);
    // The side margins are 24 each, so at 800 wide a title with no actions is 752 wide.
    QCOMPARE(title->width(), 800 - 2 * 24);

    auto *action = new QPushButton(QStringLiteral("Refresh"));
    action->setObjectName(QStringLiteral("refreshAction"));
    header.setActions({action});
    // QTRY_VERIFY retries while events are processed, in case the layout settles only after
    // setActions returns.
    QTRY_VERIFY(title->width() < 800 - 2 * 24);
    // The action ends within the right margin, at x 776 at most, and starts to the right of the
    // title.
    QVERIFY(action->geometry().right() <= 800 - 24);
    QVERIFY(action->geometry().left() > title->geometry().right());
}

TESSARO_TEST(TestShellPageHeader)
#include "tst_shell_page_header.moc"
