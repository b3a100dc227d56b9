/*
 * Tests the settings section that edits product categories: adding by button or Return, refusing
 * duplicates and blanks, confirming deletes, serialising saves, and keeping a change whose save
 * failed. The fixture's list starts as Tablets, Syrups. Each save is a PUT of the whole list,
 * which sentLists reads back. Rapid changes must wait for the save in flight and then go out
 * together as one newer list.
 */
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "features/settings/categories_section.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "tst_settings_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::settings;

namespace {

// Turns each PUT body's "categories" array into one "|"-joined string, in the order the requests
// were sent.
QStringList sentLists(const SettingsFixture &fixture)
{
    QStringList lists;
    for (const RecordedRequest &request : fixture.server.requestsTo("PUT", api("/settings/categories"))) {
        QStringList names;
        for (const QJsonValue &name : request.json().toObject().value("categories").toArray())
            names << name.toString();
        lists << names.join('|');
    }
    return lists;
}

QDialog *deleteDialog(QWidget *section)
{
    QDialog *dialog = nullptr;
    waitUntil([&] {
        return (dialog = section->findChild<QDialog *>("deleteCategoryDialog")) && dialog->isVisible();
    });
    return dialog;
}

} // namespace

class TestCategoriesSection : public QObject
{
    Q_OBJECT

private slots:
    void refusesDuplicates_data();
    void refusesDuplicates();
    void blankAddsNothing();
    void enterAddsLikeTheButton();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void savesDoNotOverlap();
    void failedSaveKeepsTheChange();
};

void TestCategoriesSection::refusesDuplicates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    // The duplicate check ignores case and surrounding blanks; "Tablet" counts as a different
    // word.
    QTest::newRow("lower case") << "tablets" << false;
    QTest::newRow("upper case") << "TABLETS" << false;
    QTest::newRow("blanks around") << "  Tablets  " << false;
    QTest::newRow("another word") << "Tablet" << true;
    QTest::newRow("new, blanks trimmed") << "  Injections " << true;
}

void TestCategoriesSection::refusesDuplicates()
{
    QFETCH(QString, typed);
    QFETCH(bool, added);
    SettingsFixture fixture;
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    drainNotices(section);
    auto *field = section->findChild<QLineEdit *>("newCategoryField");
    field->setText(typed);
    click(section->findChild<QPushButton *>("addCategoryButton"));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    if (added) {
        // The trimmed name is appended, and the field is then emptied.
        QCOMPARE(section->categories(), (QStringList{"Tablets", "Syrups", typed.trimmed()}));
        QCOMPARE(field->text(), "");
        QVERIFY(waitUntil(
            [&] { return sentLists(fixture).size() == 1 && section->actionButton()->isEnabled(); }));
        QCOMPARE(sentLists(fixture), QStringList{"Tablets|Syrups|" + typed.trimmed()});
        QCOMPARE(noticeTexts(drainNotices(section)), QStringList{"Product categories saved!"});
    } else {
        QCOMPARE(section->categories(), (QStringList{"Tablets", "Syrups"}));
        // A refused name stays in the field and sends nothing.
        QCOMPARE(field->text(), typed);
        QCOMPARE(fixture.count("PUT", "/settings/categories"), 0);
        const auto notices = drainNotices(section);
        QCOMPARE(noticeTexts(notices), QStringList{"Category already exists."});
        QCOMPARE(notices.first().kind, NoticeKind::Error);
    }
}

void TestCategoriesSection::blankAddsNothing()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    drainNotices(section);
    auto *field = section->findChild<QLineEdit *>("newCategoryField");
    // An empty and a blank name are each tried with the button and with Return; none sends a
    // request or raises a notice.
    for (const QString &typed : {QString(), QString("   ")}) {
        field->setText(typed);
        click(section->findChild<QPushButton *>("addCategoryButton"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QCOMPARE(fixture.count("PUT", "/settings/categories"), 0);
    QVERIFY(drainNotices(section).isEmpty());
    QCOMPARE(section->categories().size(), 2);
}

void TestCategoriesSection::enterAddsLikeTheButton()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    auto *field = section->findChild<QLineEdit *>("newCategoryField");
    field->setFocus();
    QTest::keyClicks(field, "Drops");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return sentLists(fixture).size() == 1; }));
    QCOMPARE(sentLists(fixture), QStringList{"Tablets|Syrups|Drops"});
    // Added at the end, not sorted.
    QCOMPARE(section->findChildren<QLabel *>("categoryName").last()->text(), "Drops");
}

void TestCategoriesSection::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("cancel") << false;
    QTest::newRow("delete") << true;
}

void TestCategoriesSection::deleteAsksFirst()
{
    QFETCH(bool, confirm);
    SettingsFixture fixture;
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    // The first delete button belongs to Tablets, the first category.
    click(section->findChildren<QPushButton *>("deleteCategoryButton").first());
    QDialog *dialog = deleteDialog(section);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("alertMessage")->text(),
             "Are you sure you want to delete the category \"Tablets\"?");
    click(dialog->findChild<QPushButton *>(confirm ? "deleteCategoryConfirmButton"
                                                   : "deleteCategoryCancelButton"));
    if (confirm)
        QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/categories") >= 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    if (confirm) {
        QCOMPARE(section->categories(), QStringList{"Syrups"});
        QCOMPARE(sentLists(fixture), QStringList{"Syrups"});
    } else {
        QCOMPARE(section->categories().size(), 2);
        QCOMPARE(fixture.count("PUT", "/settings/categories"), 0);
    }
}

void TestCategoriesSection::savesDoNotOverlap()
{
    SettingsFixture fixture;
    // The first save stays unanswered until the other two have been asked for.
    auto gate = std::make_shared<FakeReplyGate>();
    // The gate holds the reply to the first PUT until it is opened.
    fixture.server.setReply("PUT", api("/settings/categories"), dataReply(QJsonArray{}).heldBy(gate));
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    auto *field = section->findChild<QLineEdit *>("newCategoryField");
    for (const QString &name : {"A", "B", "C"}) {
        field->setText(name);
        click(section->findChild<QPushButton *>("addCategoryButton"));
        runPostedEvents();
        // The second save waits for the first to be answered.
        QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/categories") >= 1; }));
    }
    QCOMPARE(fixture.count("PUT", "/settings/categories"), 1);
    // Nor is a second one waiting in the client to go out.
    QCOMPARE(fixture.container().readShared(apiClientProvider)->requestsUnderWay(), 1);
    QVERIFY(!section->actionButton()->isEnabled());
    gate->open();
    QVERIFY(waitUntil([&] { return section->actionButton()->isEnabled(); }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // The newest list is stored last, and only once.
    QCOMPARE(sentLists(fixture), (QStringList{"Tablets|Syrups|A", "Tablets|Syrups|A|B|C"}));
}

void TestCategoriesSection::failedSaveKeepsTheChange()
{
    SettingsFixture fixture;
    // The first PUT is answered with a 400; the retry below is counted as a second PUT.
    fixture.server.enqueue("PUT", api("/settings/categories"),
                           FakeReply::json(400, QJsonObject{{"message", "Nope"}}));
    auto *section = fixture.show(new CategoriesSection(fixture.repository()), "/settings/categories");
    drainNotices(section);
    section->findChild<QLineEdit *>("newCategoryField")->setText("Gels");
    click(section->findChild<QPushButton *>("addCategoryButton"));
    QVERIFY(waitUntil([&] {
        return section->actionButton()->isEnabled() && fixture.count("PUT", "/settings/categories") == 1;
    }));
    const auto notices = drainNotices(section);
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().text.startsWith("Failed: "));
    // The failed save leaves Gels in the list rather than removing it.
    QCOMPARE(section->categories().last(), "Gels");
    // The action button sends the kept list again.
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/categories") == 2; }));
    QCOMPARE(sentLists(fixture).last(), "Tablets|Syrups|Gels");
}

TESSARO_TEST(TestCategoriesSection)
#include "tst_categories_section.moc"
