#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/purchase_returns/return_fixtures.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// 1366x768, less a title bar and a task bar: the screen most counter PCs have.
const QSize counterScreen(1366, 700);

bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget))
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && !label->text().isEmpty();
}

// The part of `widget` its parents leave on show, left to right, in its own
// coordinates; whole when a parent on the way scrolls sideways.
QRect shownPart(const QWidget *widget, const QWidget *top)
{
    QRect shown = widget->rect();
    QPoint offset(0, 0);
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && area->viewport() == parent && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return shown;
        const QRect parentInWidget = parent->rect().translated(-offset);
        shown.setLeft(std::max(shown.left(), parentInWidget.left()));
        shown.setRight(std::min(shown.right(), parentInWidget.right()));
    }
    return shown;
}

// The controls that run past an edge of what holds them, with how much of them shows.
QStringList cutControls(QWidget *shell)
{
    QStringList cut;
    for (QWidget *widget : shell->findChildren<QWidget *>()) {
        if (!isControl(widget) || !widget->isVisibleTo(shell) || widget->width() <= 2)
            continue;
        // A label's own text runs past its width without a sign.
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->pixmap().isNull()) {
            const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
            const QStringList words = label->wordWrap()
                                          ? label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                          : QStringList{label->text()};
            for (const QString &word : words) {
                if (label->textFormat() != Qt::RichText && label->fontMetrics().horizontalAdvance(word) > room + 1)
                    cut << QStringLiteral("QLabel %1 \"%2\" is cut to %3").arg(label->objectName(), word, QString::number(room));
            }
        }
        const QRect shown = shownPart(widget, shell);
        if (shown.width() < widget->width() - 1) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            cut << QStringLiteral("%1 %2 \"%3\" shows %4 of %5")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                            label ? label->text().left(30) : widget->accessibleName(),
                            QString::number(std::max(0, shown.width())), QString::number(widget->width()));
        }
    }
    return cut;
}

} // namespace

class TestShellFitsTheScreen : public QObject
{
    Q_OBJECT

private slots:
    void noControlRunsPastAnEdge_data();
    void noControlRunsPastAnEdge();
};

void TestShellFitsTheScreen::noControlRunsPastAnEdge_data()
{
    QTest::addColumn<int>("page");
    // A tab of the page to choose, or -1.
    QTest::addColumn<int>("tab");
    for (int index = 0; index < PageRegistry::count(); ++index)
        QTest::newRow(qPrintable(PageRegistry::at(index).navItem(QStringLiteral("both")).label))
            << index << -1;
    QTest::newRow("Medicine Stock, side pane open") << int(shellpage::medicineStock) << 0;
    QTest::newRow("Distributor Customers") << int(shellpage::customers) << int(customertab::distributor);
    QTest::newRow("Doctors & Commissions, no range yet") << int(shellpage::customers) << int(customertab::doctors);
    QTest::newRow("Suppliers & Distributors") << int(shellpage::customers) << int(customertab::suppliers);
}

// A page at the counter's screen size shows every control whole, or scrolls to it.
void TestShellFitsTheScreen::noControlRunsPastAnEdge()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    ShellFixture fixture(QStringLiteral("both"));
    fixture.server.setReply(
        "GET", api("/purchase-returns"),
        FakeReply::json(200, returns::listReply(returns::manyReturns(3, 1024), 3)));
    fixture.server.setReply(
        "GET", api("/purchase-returns/summary"),
        dataReply(QJsonObject{{"today", QJsonObject{{"count", 2}, {"value", 45000.5}}},
                              {"thisMonth", QJsonObject{{"count", 19}, {"value", 1250000.75}}},
                              {"topSuppliers", QJsonArray{QJsonObject{{"supplierName", "Karnataka Medical Agencies"},
                                                                      {"returnCount", 14},
                                                                      {"totalValue", 981500.25}}}}}));
    const auto printer = [](int id, const QString &name, const QString &role, bool isDefault) {
        return QJsonObject{{"id", id},           {"name", name},     {"role", role},
                           {"paperSize", "A4"},  {"connectionType", "Network"},
                           {"address", "192.168.1.40"}, {"isDefault", isDefault}, {"isActive", true}};
    };
    fixture.server.setReply("GET", api("/print/printers"),
                            dataReply(QJsonArray{printer(1, "Office A4 LaserJet Pro MFP M428fdw", "invoice", true),
                                                 printer(2, "Counter Thermal TVS RP3230", "receipt", false)}));
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    shell->state().onNavItemTapped(page);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    if (tab >= 0) {
        if (auto *customers = qobject_cast<CustomerScreen *>(shell->currentPage()))
            customers->selectTab(tab);
        if (auto *stock = shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"))) {
            QVERIFY(waitUntil([&] { return stock->model()->rowCount() > 0; }));
            QTest::mouseClick(stock->viewport(), Qt::LeftButton, {},
                              stock->visualRect(stock->model()->index(0, 0)).center());
        }
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    }
    // A page that asks for more room grows the window when its layout request is
    // handled: handle every request still posted, then look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(shell->size(), counterScreen);
    // Pictures for review, under a real display.
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
        shell->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    const QStringList cut = cutControls(shell.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

TESSARO_TEST(TestShellFitsTheScreen)
#include "tst_shell_fits_the_screen.moc"
