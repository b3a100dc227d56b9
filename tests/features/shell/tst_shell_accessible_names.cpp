#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "features/online_orders/tst_online_orders_fixture.h"
#include "features/session/page_registry.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "support/test_registry.h"
#include "counter_shell.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// What a screen reader was told by an event, read as the event came, as it reads it.
struct Heard
{
    QAccessible::Event type;
    QObject *object;
    QString name;
    QString value;
};

QList<Heard> &heard()
{
    static QList<Heard> events;
    return events;
}

void recordEvent(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus && event->type() != QAccessible::ValueChanged)
        return;
    QAccessibleInterface *face = event->accessibleInterface();
    heard().append({event->type(), event->object(), face ? face->text(QAccessible::Name) : QString(),
                    face ? face->text(QAccessible::Value) : QString()});
}

// The events a screen reader is sent (those of `box` changing, when one is given),
// recorded from now until the end of the scope, and
// read as the screen reader's bridge reads them: through the event's interface, at
// once. Qt sends them only while a screen reader listens; the test's platform has none,
// so here the events are made where Qt makes them (a widget taking the keys, a box
// taking another item) and handed on as Qt hands them on.
class Listening
{
public:
    explicit Listening(QComboBox *box)
    {
        heard().clear();
        _before = QAccessible::installUpdateHandler(recordEvent);
        if (QAccessible::isActive())
            return;
        _focus = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget *, QWidget *now) {
            if (!now)
                return;
            QAccessibleEvent event(now, QAccessible::Focus);
            recordEvent(&event);
        });
        if (box) {
            _value = QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
                QAccessibleValueChangeEvent event(box, box->currentText());
                recordEvent(&event);
            });
        }
    }
    ~Listening()
    {
        QObject::disconnect(_focus);
        QObject::disconnect(_value);
        QAccessible::installUpdateHandler(_before);
        heard().clear();
    }
    Listening(const Listening &) = delete;
    Listening &operator=(const Listening &) = delete;

private:
    QAccessible::UpdateHandler _before = nullptr;
    QMetaObject::Connection _focus;
    QMetaObject::Connection _value;
};

// A caption as it names a control: "GST Type:" and "Payment Mode *" name "GST Type"
// and "Payment Mode".
QString captionName(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text = text.chopped(1).trimmed();
    return text;
}

// The label that names `box` on screen: the label whose buddy it is, its form row's
// label, or else the name it is given (a box in a table's cell, named after its row).
QString labelOf(const QComboBox *box)
{
    for (const QLabel *label : box->window()->findChildren<QLabel *>()) {
        if (label->buddy() == box)
            return captionName(label->text());
    }
    for (QWidget *up = box->parentWidget(); up; up = up->parentWidget()) {
        if (auto *form = qobject_cast<QFormLayout *>(up->layout())) {
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QComboBox *>(box))))
                return captionName(label->text());
            break;
        }
    }
    return box->accessibleName();
}

QString shownText(const QComboBox *box)
{
    return box->isEditable() ? box->lineEdit()->text() : box->currentText();
}

QString describe(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// What is wrong with what a screen reader hears of `box` now, as a focus event tells it
// and as it asks.
QStringList heardFaults(QComboBox *box, const QString &when)
{
    QStringList faults;
    const QString label = labelOf(box);
    const QString where = describe(box) + QStringLiteral(" (") + when + QStringLiteral("): ");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
    if (label.isEmpty())
        faults << where + QStringLiteral("no label names it");
    else if (label == shownText(box))
        faults << where + QStringLiteral("named by its value \"") + label + QLatin1Char('"');
    if (face->text(QAccessible::Name) != label)
        faults << where + QStringLiteral("named \"") + face->text(QAccessible::Name) + QStringLiteral("\", not \"")
                      + label + QLatin1Char('"');
    if (face->text(QAccessible::Value) != shownText(box))
        faults << where + QStringLiteral("says \"") + face->text(QAccessible::Value) + QStringLiteral("\" and shows \"")
                      + shownText(box) + QLatin1Char('"');
    return faults;
}

// The last event of `type` sent for `box` (or its field), as a screen reader heard it.
std::optional<Heard> lastEventFor(const QComboBox *box, QAccessible::Event type)
{
    for (auto at = heard().crbegin(); at != heard().crend(); ++at) {
        if (at->type == type && (at->object == box || (box->isEditable() && at->object == box->lineEdit())))
            return *at;
    }
    return std::nullopt;
}

QStringList eventFaults(QComboBox *box, QAccessible::Event type, const QString &when)
{
    const QString where = describe(box) + QStringLiteral(" (") + when + QStringLiteral("): ");
    const std::optional<Heard> event = lastEventFor(box, type);
    if (!event)
        return {where + QStringLiteral("no event")};
    QStringList faults;
    // An editable box's field speaks for it, under the box's name.
    if (event->object == box && event->name != labelOf(box))
        faults << where + QStringLiteral("the event names it \"") + event->name + QLatin1Char('"');
    if (event->value != shownText(box))
        faults << where + QStringLiteral("the event says \"") + event->value + QStringLiteral("\" and it shows \"")
                      + shownText(box) + QLatin1Char('"');
    return faults;
}

// Every box on show in `scope`: named by its label and telling what it shows, when it
// takes the keys, after the keys change it, and when it takes them again.
QStringList boxFaults(QWidget *scope)
{
    QStringList faults;
    for (const QPointer<QComboBox> box : scope->findChildren<QComboBox *>()) {
        if (!box->isVisible())
            continue;
        faults += heardFaults(box, QStringLiteral("as shown"));
        // A table's editor opened on its cell is tried as it opens (a view closes it when
        // it loses the keys).
        const bool editor = box->parentWidget() && qobject_cast<QAbstractItemView *>(box->parentWidget()->parentWidget());
        if (!box->isEnabled() || !(box->focusPolicy() & Qt::TabFocus) || editor)
            continue;
        box->clearFocus();
        const Listening listening(box);
        box->setFocus(Qt::TabFocusReason);
        faults += eventFaults(box, QAccessible::Focus, QStringLiteral("taking the keys"));
        if (box->count() < 2)
            continue;
        const int before = box->currentIndex();
        QTest::keyClick(box, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        settle();
        // What the change set off may have put another box in its place.
        if (!box || !box->isVisible())
            continue;
        if (box->currentIndex() == before) {
            faults << describe(box) + QStringLiteral(": the keys did not change it");
            continue;
        }
        faults += eventFaults(box, QAccessible::ValueChanged, QStringLiteral("changed"));
        faults += heardFaults(box, QStringLiteral("changed"));
        box->clearFocus();
        box->setFocus(Qt::TabFocusReason);
        faults += eventFaults(box, QAccessible::Focus, QStringLiteral("taking the keys again"));
    }
    return faults;
}

// Every button on show in a table's row: its name says which row it acts on (a text of
// that row), so that heard one by one the rows' buttons are told apart.
QStringList rowButtonFaults(QWidget *scope)
{
    QStringList faults;
    for (QAbstractItemView *view : scope->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || !view->model())
            continue;
        for (QAbstractButton *button : view->viewport()->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            const QPoint at = button->mapTo(view->viewport(), button->rect().center());
            const QModelIndex index = view->indexAt(at);
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            bool namesRow = false;
            for (int column = 0; index.isValid() && column < view->model()->columnCount(index.parent()); ++column) {
                const QString cell = index.siblingAtColumn(column).data().toString().trimmed();
                namesRow = namesRow || (cell.size() > 1 && name.contains(cell));
            }
            if (!namesRow)
                faults << describe(button) + QStringLiteral(" in row ") + QString::number(index.row() + 1)
                              + QStringLiteral(": \"") + name + QStringLiteral("\" names no row");
        }
    }
    return faults;
}

bool insideItemView(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(widget))
            return true;
    }
    return false;
}

// What a button shows a sighted clerk: its text, or for a bare icon its tip.
QString buttonFace(const QAbstractButton *button)
{
    QString face = button->text();
    face.remove(QLatin1Char('&'));
    face = face.trimmed();
    return face.isEmpty() ? button->toolTip().trimmed() : face;
}

// The widest widget around `button` that holds no other of `kin`: the row it acts on.
QWidget *rowOf(QAbstractButton *button, const QList<QAbstractButton *> &kin, const QWidget *scope)
{
    QWidget *row = button;
    for (QWidget *up = button->parentWidget(); up && up != scope; up = up->parentWidget()) {
        const bool holdsOther = std::any_of(kin.cbegin(), kin.cend(), [&](const QAbstractButton *other) {
            return other != button && up->isAncestorOf(other);
        });
        if (holdsOther)
            break;
        row = up;
    }
    return row;
}

// Every button repeated in rows laid out by hand (a card per order, a line per bill),
// outside any item view: heard one by one they are told apart, each naming a text
// shown in its own row.
QStringList repeatedButtonFaults(QWidget *scope)
{
    // Made by the same code for each row: the same face under the same object name (the
    // header's "Add Printer" and the empty card's are one action offered twice, no rows).
    QHash<QPair<QString, QString>, QList<QAbstractButton *>> byFace;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !insideItemView(button) && !buttonFace(button).isEmpty())
            byFace[{button->objectName(), buttonFace(button)}].append(button);
    }
    QStringList faults;
    for (auto group = byFace.cbegin(); group != byFace.cend(); ++group) {
        if (group->size() < 2)
            continue;
        for (QAbstractButton *button : *group) {
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            QWidget *row = rowOf(button, *group, scope);
            // The row's own name, or a text it shows ("Order ID: 7" by its value, "7").
            QStringList rowTexts{row->accessibleName()};
            for (const QLabel *label : row->findChildren<QLabel *>()) {
                if (label->isVisible() && !Qt::mightBeRichText(label->text()))
                    rowTexts << label->text().section(QLatin1Char(':'), -1);
            }
            const bool namesRow = std::any_of(rowTexts.cbegin(), rowTexts.cend(), [&](const QString &text) {
                const QString shown = text.trimmed();
                return shown.size() > 1 && shown != group.key().second && name.contains(shown);
            });
            const auto alike = std::count_if(group->cbegin(), group->cend(), [&](QAbstractButton *other) {
                return QAccessible::queryAccessibleInterface(other)->text(QAccessible::Name) == name;
            });
            const QString where = describe(button) + QStringLiteral(" \"") + group.key().second
                                  + QStringLiteral("\" in ") + describe(row) + QStringLiteral(": \"") + name;
            if (!namesRow)
                faults << where + QStringLiteral("\" names no row");
            else if (alike > 1)
                faults << where + QStringLiteral("\" is another row's name too");
        }
    }
    return faults;
}

QStringList namingFaults(QWidget *scope)
{
    QStringList faults = rowButtonFaults(scope) + repeatedButtonFaults(scope) + boxFaults(scope);
    faults.removeDuplicates();
    return faults;
}

QString report(const QString &where, const QStringList &faults)
{
    return where + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
}

// Two of each row laid out by hand (an order's card, a printer's tile), so that the
// buttons repeated in them are there to be told apart.
void scriptSecondRows(FakeHttpServer &server)
{
    server.setReply("GET", api("/online-orders"),
                    dataReply(QJsonArray{orders::order(5, "PLACED"), orders::order(6, "PLACED")}));
    QJsonArray printers;
    for (const auto &[id, name] : {std::pair{1, "Counter Thermal"}, std::pair{2, "Office Laser"}}) {
        printers.append(QJsonObject{{"id", id},
                                    {"name", name},
                                    {"role", id == 1 ? "receipt" : "invoice"},
                                    {"paperSize", id == 1 ? "80mm" : "A4"},
                                    {"connectionType", "Network"},
                                    {"address", QStringLiteral("192.168.1.4%1").arg(id)},
                                    {"isDefault", id == 1},
                                    {"isActive", true}});
    }
    server.setReply("GET", api("/print/printers"), dataReply(printers));
}

} // namespace

class TestShellAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    void everyPageNamesItsBoxesAndRows_data();
    void everyPageNamesItsBoxesAndRows();
    void everyDialogNamesItsBoxes_data();
    void everyDialogNamesItsBoxes();
    void countersWithLinesNameTheirBoxes_data();
    void countersWithLinesNameTheirBoxes();
};

void TestShellAccessibleNames::everyPageNamesItsBoxesAndRows_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < PageRegistry::count(); ++index)
        QTest::addRow("%s", qPrintable(PageRegistry::at(index).nav.label)) << index;
}

// Each page and each of its views (tabs, segments), found on the page.
void TestShellAccessibleNames::everyPageNamesItsBoxesAndRows()
{
    QFETCH(int, index);
    CounterShell s;
    s.moreReplies = scriptSecondRows;
    QVERIFY(s.openPage(index));
    QStringList faults = namingFaults(s.shell->currentPage());
    for (const QString &view : viewButtons(s.shell->currentPage())) {
        const CounterShellParts::ViewShown shown = s.showView(view);
        QVERIFY(shown != CounterShellParts::ViewShown::unsettled);
        if (shown != CounterShellParts::ViewShown::yes)
            continue;
        for (const QString &fault : namingFaults(s.shell->currentPage()))
            faults << view + QStringLiteral(": ") + fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(report(s.pageName(), faults)));
}

void TestShellAccessibleNames::everyDialogNamesItsBoxes_data()
{
    addDialogRows();
    QTest::newRow("Record Payment, an invoice owed")
        << shellpage::customers << QStringList{"recordPaymentButton"} << "recordPaymentDialog";
}

void TestShellAccessibleNames::everyDialogNamesItsBoxes()
{
    QFETCH(int, page);
    QFETCH(QStringList, presses);
    QFETCH(QString, dialog);
    CounterShell s;
    if (QByteArray(QTest::currentDataTag()).contains("owed")) {
        s.moreReplies = scriptOwedLedgers;
    }
    QPointer<QDialog> opened = s.openDialog(page, presses, dialog);
    QVERIFY(opened);
    const QStringList faults = namingFaults(opened);
    QVERIFY2(faults.isEmpty(), qPrintable(report(dialog, faults)));
    if (QByteArray(QTest::currentDataTag()).contains("owed"))
        QVERIFY(opened->findChild<QComboBox *>(QStringLiteral("paymentInvoiceInput")));
}

void TestShellAccessibleNames::countersWithLinesNameTheirBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("wholesale counter") << shellpage::billing;
    QTest::newRow("purchase entry") << shellpage::purchaseEntry;
}

// The counters with lines, a line's own boxes and editors included: each cell of the
// first line is made current, which opens its editor.
void TestShellAccessibleNames::countersWithLinesNameTheirBoxes()
{
    QFETCH(int, page);
    CounterShell s;
    QVERIFY(s.openPage(page));
    if (page == shellpage::billing) {
        QVERIFY(pressByKeys(s.shell->currentPage(), QStringLiteral("billingSubTabButton1")));
        WholesaleCounterState &counter = s.shell->session().wholesaleCounter();
        counter.addLine();
        QVERIFY(waitUntil([&] { return counter.fields().b2bLines.size() == 2; }));
    }
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    settle();
    QStringList faults = namingFaults(s.shell->currentPage());
    int editors = 0;
    for (QAbstractItemView *view : s.shell->currentPage()->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0
            || !(view->editTriggers() & QAbstractItemView::CurrentChanged))
            continue;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            view->setFocus(Qt::TabFocusReason);
            const Listening listening(nullptr);
            view->setCurrentIndex(view->model()->index(0, column));
            settle();
            for (QComboBox *box : view->viewport()->findChildren<QComboBox *>()) {
                if (!box->isVisible())
                    continue;
                ++editors;
                faults += eventFaults(box, QAccessible::Focus, QStringLiteral("opened"));
            }
            faults += namingFaults(view->viewport());
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(report(s.pageName(), faults)));
    if (page == shellpage::purchaseEntry)
        QVERIFY2(editors > 0, "no box among the line's editors");
}

TESSARO_TEST(TestShellAccessibleNames)
#include "tst_shell_accessible_names.moc"
