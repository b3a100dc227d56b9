/*
 * Tests the warehouse layout section and the rules behind it. rackPreview turns a typed rack name
 * and shelf count into preview chips, and racksToSave turns the typed rows into either a list of
 * racks or a refusal message. The widget tests check that WarehouseSection opens on rows and
 * preview cards, keeps the preview in step with typing and lays the cards side by side. They also
 * check that a save sends only what racksToSave accepts in the PUT, or sends nothing and raises
 * the refusal as an error notice. The fields helper counts only edits visible within the section,
 * so hidden edits are left out.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "features/settings/warehouse_rules.h"
#include "features/settings/warehouse_section.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "tst_settings_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::settings;

namespace {

QList<QLineEdit *> fields(QWidget *section, const QString &name)
{
    QList<QLineEdit *> found;
    for (QLineEdit *edit : section->findChildren<QLineEdit *>(name)) {
        if (edit->isVisibleTo(section))
            found << edit;
    }
    return found;
}

// Chip texts across all preview cards, in findChildren order.
QStringList chipTexts(QWidget *section)
{
    QStringList texts;
    for (QLabel *chip : section->findChildren<QLabel *>("shelfChip"))
        texts << chip->text();
    return texts;
}

} // namespace

class TestWarehouseSection : public QObject
{
    Q_OBJECT

private slots:
    void preview_data();
    void preview();
    void saveRules_data();
    void saveRules();
    void emptyLayoutOpensTheDefaultRacks();
    void addAndRemoveRacks();
    void everyShelfChipIsShownWhole_data();
    void everyShelfChipIsShownWhole();
    void racksStandSideBySide();
    void savesTheRows();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
};

// Each row gives a typed name and count, whether a preview card is expected, and its chips. A
// blank name, or an empty, zero or non-numeric count, gives no card. A count over 200, even one
// too large for an int, still gives a card but with no chips. Chip text is the trimmed name
// followed by the shelf number, so " Fridge " with 2 gives Fridge1 and Fridge2.
void TestWarehouseSection::preview_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shelves");
    QTest::addColumn<bool>("card");
    QTest::addColumn<QStringList>("chips");
    QTest::newRow("fridge") << " Fridge "
                            << "2" << true << QStringList{"Fridge1", "Fridge2"};
    QTest::newRow("blank name") << "   "
                                << "3" << false << QStringList{};
    QTest::newRow("empty count") << "A"
                                 << "" << false << QStringList{};
    QTest::newRow("zero") << "A"
                          << "0" << false << QStringList{};
    QTest::newRow("not a number") << "A"
                                  << "x" << false << QStringList{};
    QTest::newRow("too many") << "A"
                              << "201" << true << QStringList{};
    QTest::newRow("far too many") << "A"
                                  << "99999999999999999999999" << true << QStringList{};
}

void TestWarehouseSection::preview()
{
    QFETCH(QString, name);
    QFETCH(QString, shelves);
    QFETCH(bool, card);
    QFETCH(QStringList, chips);
    const std::optional<RackPreview> preview = rackPreview({name, shelves});
    QCOMPARE(preview.has_value(), card);
    if (preview)
        QCOMPARE(preview->chips(), chips);
    // 200 is the largest count that still builds chips, one per shelf.
    QCOMPARE(rackPreview({"B", "200"})->chips().size(), 200);
}

// Each row pairs names with counts and expects either a refusal text or the saved counts in order.
// Rows with blank names are dropped before any check, and an empty count saves as 1. A count
// written as 3.0 is accepted as 3 while 1.5 is refused, and digits past int range are reported as
// too many rather than as not whole. The %1 rows check that the rack name goes into the message
// literally, not as an argument placeholder.
void TestWarehouseSection::saveRules_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shelves");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QList<int>>("saved");
    QTest::newRow("counts as typed") << QStringList{" A ", "B"} << QStringList{"3", "200"} << ""
                                     << QList<int>{3, 200};
    QTest::newRow("empty count is one") << QStringList{"A"} << QStringList{""} << "" << QList<int>{1};
    QTest::newRow("zero shelves") << QStringList{"A"} << QStringList{"0"}
                                  << "Rack \"A\" needs at least 1 shelf." << QList<int>{};
    QTest::newRow("negative shelves")
        << QStringList{"B"} << QStringList{"-3"} << "Rack \"B\" needs at least 1 shelf." << QList<int>{};
    QTest::newRow("one shelf") << QStringList{"A"} << QStringList{"1"} << "" << QList<int>{1};
    QTest::newRow("name with a placeholder") << QStringList{"Cold %1"} << QStringList{"0"}
                                             << "Rack \"Cold %1\" needs at least 1 shelf." << QList<int>{};
    QTest::newRow("blank names left out")
        << QStringList{"  ", "B"} << QStringList{"4", "5"} << "" << QList<int>{5};
    QTest::newRow("no named rack") << QStringList{"  ", ""} << QStringList{"4", "5"}
                                   << "Please add at least one Rack." << QList<int>{};
    QTest::newRow("nothing") << QStringList{} << QStringList{} << "Please add at least one Rack."
                             << QList<int>{};
    QTest::newRow("201 shelves") << QStringList{"A", "Cold"} << QStringList{"3", "201"}
                                 << "Rack \"Cold\" has too many shelves: at most 200 per rack."
                                 << QList<int>{};
    QTest::newRow("place marker in the name")
        << QStringList{"Cold %1"} << QStringList{"201"}
        << "Rack \"Cold %1\" has too many shelves: at most 200 per rack." << QList<int>{};
    QTest::newRow("a count that is no whole number")
        << QStringList{"A"} << QStringList{"1.5"}
        << "Rack \"A\" needs a whole number of shelves: \"1.5\" is not one." << QList<int>{};
    QTest::newRow("a whole count written with a fraction")
        << QStringList{"A"} << QStringList{"3.0"} << "" << QList<int>{3};
    QTest::newRow("overflowing digits")
        << QStringList{"A"} << QStringList{"99999999999999999999"}
        << "Rack \"A\" has too many shelves: at most 200 per rack." << QList<int>{};
}

void TestWarehouseSection::saveRules()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, shelves);
    QFETCH(QString, refusal);
    QFETCH(QList<int>, saved);
    QList<RackRowText> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({names.at(i), shelves.at(i)});
    // racksToSave returns a std::variant holding either the refusal string or the racks to send.
    const auto result = racksToSave(rows);
    if (!refusal.isEmpty()) {
        QCOMPARE(std::get<QString>(result), refusal);
        return;
    }
    QList<int> counts;
    for (const WarehouseRack &rack : std::get<QList<WarehouseRack>>(result)) {
        // Saved names must already be trimmed, as " A " in the first row shows.
        QCOMPARE(rack.name, rack.name.trimmed());
        counts << rack.shelves;
    }
    QCOMPARE(counts, saved);
}

// No layout reply is registered here, and the section is expected to open on three racks A, B and
// C with four shelves each: 12 chips, the first of them A1.
void TestWarehouseSection::emptyLayoutOpensTheDefaultRacks()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    QStringList names;
    for (QLineEdit *edit : fields(section, "rackNameField"))
        names << edit->text();
    QCOMPARE(names, (QStringList{"A", "B", "C"}));
    QCOMPARE(chipTexts(section).size(), 12);
    QCOMPARE(chipTexts(section).first(), "A1");

    // Saving the untouched rows sends all three, so they are real rows and not just placeholders.
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/warehouse") == 1; }));
    const QJsonArray racks = fixture.lastBody("PUT", "/settings/warehouse").value("racks").toArray();
    QCOMPARE(racks.size(), 3);
    QCOMPARE(racks.at(2).toObject(), (QJsonObject{{"name", "C"}, {"shelves", 4}}));
}

void TestWarehouseSection::addAndRemoveRacks()
{
    SettingsFixture fixture;
    // An empty racks array still opens on three rows, since three removals are needed to reach the
    // empty-state text.
    fixture.server.setReply("GET", api("/settings/warehouse"),
                            dataReply(QJsonObject{{"racks", QJsonArray{}}}));
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    for (int i = 0; i < 3; ++i)
        section->removeRack(0);
    runPostedEvents(); // the removed rows go by deleteLater()
    QVERIFY(section->findChild<QLabel *>("noRacksText")->isVisible());
    // A new row is named from the row count at the time of the add. After the removals, the two
    // adds give Rack 1 and Rack 2. Deleting Rack 1 leaves one row, so the next add is named Rack 2
    // again, and names need not be unique.
    click(section->findChild<QPushButton *>("addRackButton"));
    click(section->findChild<QPushButton *>("addRackButton"));
    runPostedEvents();
    // The delete button is found two parents up from the first name field, within that row's own
    // widget.
    click(fields(section, "rackNameField")
              .first()
              ->parentWidget()
              ->parentWidget()
              ->findChild<QPushButton *>("deleteRackButton"));
    runPostedEvents();
    click(section->findChild<QPushButton *>("addRackButton"));
    runPostedEvents();
    QStringList names;
    for (QLineEdit *edit : fields(section, "rackNameField"))
        names << edit->text();
    QCOMPARE(names, (QStringList{"Rack 2", "Rack 2"}));

    // The preview follows every keystroke.
    QLineEdit *shelves = fields(section, "rackShelvesField").first();
    shelves->clear();
    // The shelves field drops the non-digit x, leaving 2. The first row previews Rack 21 and Rack
    // 22, while the second keeps its four default shelves.
    QTest::keyClicks(shelves, "2x");
    QCOMPARE(shelves->text(), "2");
    QCOMPARE(chipTexts(section),
             (QStringList{"Rack 21", "Rack 22", "Rack 21", "Rack 22", "Rack 23", "Rack 24"}));
    // Editing rows never saves on its own.
    QCOMPARE(fixture.count("PUT", "/settings/warehouse"), 0);
}

// The counts are chosen to need one, two and many wrapped lines of chips.
void TestWarehouseSection::everyShelfChipIsShownWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shelves");
    QTest::newRow("one line") << "R1" << 3;
    QTest::newRow("two lines") << "R1" << 5;
    QTest::newRow("a long name, many lines") << "Cold Room" << 40;
}

// A rack's card is as tall as its chips need: each shelf's chip is on show, whole,
// however many lines the chips wrap onto.
void TestWarehouseSection::everyShelfChipIsShownWhole()
{
    QFETCH(QString, name);
    QFETCH(int, shelves);
    SettingsFixture fixture;
    fixture.server.setReply(
        "GET", api("/settings/warehouse"),
        dataReply(QJsonObject{{"racks", QJsonArray{QJsonObject{{"name", name}, {"shelves", shelves}}}}}));
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    // Waits until every shelf has its chip before checking geometry.
    QVERIFY(waitUntil([&] { return chipTexts(section).size() == shelves; }));
    // Flushes pending layout requests so sizes are final before chip rectangles are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLabel *chip : section->findChildren<QLabel *>("shelfChip")) {
        QVERIFY2(chip->isVisibleTo(section), qPrintable(chip->text()));
        // Walks up to the enclosing preview card, since chips may sit inside nested layout
        // widgets.
        QWidget *card = chip->parentWidget();
        while (card && card->objectName() != QLatin1String("rackPreviewCard"))
            card = card->parentWidget();
        QVERIFY(card);
        // The chip's rectangle in card coordinates must lie wholly inside the card, which fails if
        // the card is shorter than its wrapped chips.
        const QRect inCard(chip->mapTo(card, QPoint(0, 0)), chip->size());
        QVERIFY2(card->rect().contains(inCard),
                 qPrintable(QStringLiteral("%1 at %2,%3 in a card of %4x%5")
                                .arg(chip->text(), QString::number(inCard.x()), QString::number(inCard.bottom()),
                                     QString::number(card->width()), QString::number(card->height()))));
    }
}

void TestWarehouseSection::racksStandSideBySide()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    // Three racks give three preview cards.
    QVERIFY(waitUntil([&] { return section->findChildren<QWidget *>("rackPreviewCard").size() == 3; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget *> cards = section->findChildren<QWidget *>("rackPreviewCard");
    for (QWidget *card : cards) {
        // All cards share one top edge, so none has wrapped onto a new line.
        QCOMPARE(card->y(), cards.first()->y());
        QVERIFY(card->isVisibleTo(section));
    }
    // Each beside the one before, 16 pixels apart.
    QCOMPARE(cards.at(1)->x() - cards.at(0)->x(), cards.at(0)->width() + 16);
    QCOMPARE(cards.at(2)->x() - cards.at(1)->x(), cards.at(1)->width() + 16);
}

void TestWarehouseSection::savesTheRows()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    // The first row is renamed with padding and given 2 shelves, the second is blanked and the
    // third's count is emptied.
    fields(section, "rackNameField").at(0)->setText("  Fridge ");
    fields(section, "rackShelvesField").at(0)->setText("2");
    fields(section, "rackNameField").at(1)->setText("   ");
    fields(section, "rackShelvesField").at(2)->setText("");
    drainNotices(section);
    click(section->actionButton());
    // Waits for the PUT and for the button to be enabled again, so the save has finished before
    // the body and notices are read.
    QVERIFY(waitUntil([&] {
        return section->actionButton()->isEnabled() && fixture.count("PUT", "/settings/warehouse") == 1;
    }));
    const QJsonArray racks = fixture.lastBody("PUT", "/settings/warehouse").value("racks").toArray();
    // The blank row is left out, the name is trimmed and the empty count saves as 1.
    QCOMPARE(racks, (QJsonArray{QJsonObject{{"name", "Fridge"}, {"shelves", 2}},
                                QJsonObject{{"name", "C"}, {"shelves", 1}}}));
    QCOMPARE(noticeTexts(drainNotices(section)), QStringList{"Warehouse layout settings saved!"});
    // The rows stay as typed.
    QCOMPARE(section->rackCount(), 3);
}

// Both rows are refused before any request: a lone rack with a blank name, and 5000 shelves over
// the 200 limit.
void TestWarehouseSection::refusalsSendNothing_data()
{
    QTest::addColumn<QString>("shelves");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no named rack") << "4"
                                   << "  "
                                   << "Please add at least one Rack.";
    QTest::newRow("too many shelves") << "5000"
                                      << "Big"
                                      << "Rack \"Big\" has too many shelves: at most 200 per rack.";
}

void TestWarehouseSection::refusalsSendNothing()
{
    QFETCH(QString, shelves);
    QFETCH(QString, name);
    QFETCH(QString, message);
    SettingsFixture fixture;
    auto *section = fixture.show(new WarehouseSection(fixture.repository()), "/settings/warehouse");
    // Removes from the end so the indexes stay valid, leaving only the first row to edit.
    section->removeRack(2);
    section->removeRack(1);
    runPostedEvents();
    fields(section, "rackNameField").first()->setText(name);
    fields(section, "rackShelvesField").first()->setText(shelves);
    // Too many shelves build no chips at all.
    QCOMPARE(chipTexts(section).size(), 0);
    drainNotices(section);
    click(section->actionButton());
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Nothing was sent, and the refusal text reaches the user as a single error notice.
    QCOMPARE(fixture.count("PUT", "/settings/warehouse"), 0);
    const auto notices = drainNotices(section);
    QCOMPARE(noticeTexts(notices), QStringList{message});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    // A refusal leaves the save button usable for another try.
    QVERIFY(section->actionButton()->isEnabled());
}

TESSARO_TEST(TestWarehouseSection)
#include "tst_warehouse_section.moc"
