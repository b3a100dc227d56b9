#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/cell_widgets_table_accessible.h"
#include "shared/widgets/labelled_combo_box_accessible.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// An interface of no object, made only to learn which id Qt's cache hands out next.
class Probe : public QAccessibleInterface
{
public:
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};

// The id Qt's cache gives the next interface it takes in: it hands ids out one after
// another from the last free one, so one made and let go here is given again next.
QAccessible::Id nextId()
{
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new Probe);
    QAccessible::deleteAccessibleInterface(id);
    return id;
}

// The interfaces in Qt's cache that answer for `object`, among the `span` ids from `from`.
int entriesFor(const QObject *object, QAccessible::Id from, int span = 256)
{
    int entries = 0;
    for (QAccessible::Id id = from; id < from + QAccessible::Id(span); ++id) {
        const QAccessibleInterface *face = QAccessible::accessibleInterface(id);
        entries += face && face->object() == object ? 1 : 0;
    }
    return entries;
}

} // namespace

class TestAccessibleInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void oneInterfacePerObject_data();
    void oneInterfacePerObject();
    void aBoxIsNamedByItsLabelAndTellsItsItem();
    void aTableListsItsCellsAndTheirWidgets();
    void aCellFollowsItsRowAfterRowsGo();
};

void TestAccessibleInterfaces::oneInterfacePerObject_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("askedBefore");
    QTest::newRow("box") << false << false;
    QTest::newRow("table") << true << false;
    QTest::newRow("table Qt had answered for") << true << true;
}

// Qt's cache holds one interface for an object: a second one made for it while the
// first is being made (Qt asked from inside the factory) is refused by a debug Qt.
void TestAccessibleInterfaces::oneInterfacePerObject()
{
    QFETCH(bool, table);
    QFETCH(bool, askedBefore);
    const QAccessible::Id from = nextId();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *widget = nullptr;
    if (table) {
        auto *view = new QTableWidget(2, 2, &window);
        view->setCellWidget(0, 1, new QToolButton);
        if (askedBefore)
            QVERIFY(QAccessible::queryAccessibleInterface(view));
        widget = view;
    } else {
        widget = new QComboBox(&window);
    }
    layout->addWidget(widget);
    if (table)
        exposeCellWidgets(static_cast<QAbstractItemView *>(widget));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QVERIFY(table ? face->tableInterface() != nullptr : face->role() == QAccessible::ComboBox);
    QCOMPARE(entriesFor(widget, from), 1);
    // Asked again, the same one: the object keeps its id.
    QCOMPARE(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)),
             QAccessible::uniqueId(face));
}

void TestAccessibleInterfaces::aBoxIsNamedByItsLabelAndTellsItsItem()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *caption = new QLabel(QStringLiteral("Paper"), &window);
    auto *box = new QComboBox(&window);
    caption->setBuddy(box);
    layout->addWidget(caption);
    layout->addWidget(box);
    box->addItems({QStringLiteral("A4"), QStringLiteral("A5")});
    auto *editable = new QComboBox(&window);
    editable->setEditable(true);
    editable->setAccessibleName(QStringLiteral("Category"));
    layout->addWidget(editable);
    editable->lineEdit()->setText(QStringLiteral("Syrups"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Paper"));
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("A4"));
    box->setCurrentIndex(1);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("A5"));
    QCOMPARE(face->childCount(), 1);
    QCOMPARE(face->child(0)->object(), box->view());
    QVERIFY(face->state().expandable);

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(editable);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Category"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("Syrups"));
    QCOMPARE(field->focusChild()->object(), editable->lineEdit());
    QCOMPARE(field->indexOfChild(field->child(1)), 1);

    // Its action opens the list and closes it.
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(face->state().expanded);
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!box->view()->isVisible());
}

// The cells are a table's, read as the view shows them; the widgets in them follow,
// under the viewport, and a point on one gives it.
void TestAccessibleInterfaces::aTableListsItsCellsAndTheirWidgets()
{
    QTableWidget view(2, 2);
    view.setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Actions")});
    view.setItem(0, 0, new QTableWidgetItem(QStringLiteral("PR-1")));
    view.setItem(1, 0, new QTableWidgetItem(QStringLiteral("PR-2")));
    auto *button = new QToolButton;
    button->setAccessibleName(QStringLiteral("View PR-2"));
    view.setCellWidget(1, 1, button);
    exposeCellWidgets(&view);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface *table = face->tableInterface();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->columnDescription(1), QStringLiteral("Actions"));
    QAccessibleInterface *cell = table->cellAt(1, 0);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("PR-2"));
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 1);
    QCOMPARE(cell->parent(), face);
    QCOMPARE(face->child(face->indexOfChild(cell)), cell);

    // The column headers come first, each named by its column and named by its cells.
    QAccessibleInterface *header = face->child(1);
    QVERIFY(header);
    QCOMPARE(header->role(), QAccessible::ColumnHeader);
    QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Actions"));
    QCOMPARE(face->indexOfChild(header), 1);
    QCOMPARE(table->cellAt(0, 1)->tableCellInterface()->columnHeaderCells(),
             QList<QAccessibleInterface *>{header});
    QCOMPARE(face->child(face->indexOfChild(cell)), cell);

    QCOMPARE(face->childCount(), 7);
    QAccessibleInterface *viewport = face->child(6);
    QCOMPARE(viewport->object(), view.viewport());
    QCOMPARE(face->indexOfChild(viewport), 6);
    bool found = false;
    for (int i = 0; i < viewport->childCount(); ++i)
        found = found || viewport->child(i)->object() == button;
    QVERIFY(found);
    QTRY_VERIFY(button->isVisible());
    const QPoint onButton = button->mapToGlobal(button->rect().center());
    QCOMPARE(face->childAt(onButton.x(), onButton.y())->object(), button);
    const QPoint onCell = view.viewport()->mapToGlobal(view.visualRect(view.model()->index(0, 0)).center());
    QCOMPARE(face->childAt(onCell.x(), onCell.y())->text(QAccessible::Name), QStringLiteral("PR-1"));
}

// A cell asked for before a row went stands for the row that took its place.
void TestAccessibleInterfaces::aCellFollowsItsRowAfterRowsGo()
{
    QTableWidget view(2, 1);
    view.setItem(0, 0, new QTableWidgetItem(QStringLiteral("PR-1")));
    view.setItem(1, 0, new QTableWidgetItem(QStringLiteral("PR-2")));
    exposeCellWidgets(&view);
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(&view)->tableInterface();
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("PR-1"));
    view.removeRow(0);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("PR-2"));
    QVERIFY(!table->cellAt(1, 0));
}

TESSARO_TEST(TestAccessibleInterfaces)
#include "tst_accessible_interfaces.moc"
