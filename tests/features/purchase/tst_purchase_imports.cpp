/*
 * Tests the purchase import path from server JSON to grid lines and back to the server. It checks
 * the readers that turn AI-scan, partner-invoice and spreadsheet-header replies into typed results
 * with defaults and strict type checks. It checks the fill that converts invoice items into
 * purchase lines, and the repository calls against a fake HTTP server. It also covers the scan
 * console schedule and the column-mapping rules for spreadsheet imports. Repository tests build a
 * RepositoryFixture, set replies on its server, await the repository call, then inspect the
 * recorded requests.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "features/purchase/purchase_column_mapping.h"
#include "features/purchase/scan_progress_dialog.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_results.h"
#include "support/exact_figures.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/shell/tst_shell_fixture.h"
#include "base/app_error.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::test;
using shell::api;
using tessaro::test::purchase::sentItem;

namespace {

// Malformed text, or JSON whose top level is not an object, yields an empty object, as
// QJsonDocument defines.
QJsonObject object(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds an item of `tablets` loose units, with no quantity at all when nullopt, in packs of
// `pack`. These are the two inputs the strip conversion works from.
B2BInvoiceItem item(std::optional<double> tablets, qint64 pack)
{
    B2BInvoiceItem item;
    item.medicineName = QStringLiteral("Azee");
    if (tablets)
        item.quantity = ExactAmount::fromNumber(*tablets);
    item.unitsPerPack = pack;
    return item;
}

// Base subobjects are built before members, so the shell's container already exists when the
// repository member reads the purchase repository provider from it.
struct RepositoryParts : shell::ShellParts
{
    shell::ShellParts &base = *this;
    std::shared_ptr<PurchaseRepository> repository = base.container().readShared(purchaseRepositoryProvider);
};
using RepositoryFixture = Served<RepositoryParts>;

} // namespace

class PurchaseImportsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty object yields the name "Unknown", no quantity, packs of 10, full quantity
    // confidence and zero match confidence. A null quantity stays absent rather than 0. A whole
    // double such as 12.0 reads as pack size 12. A string where a number belongs throws TypeError.
    void itemDefaultsAndStrictness()
    {
        const B2BInvoiceItem empty = B2BInvoiceItem::fromJson({});
        QCOMPARE(empty.medicineName, QStringLiteral("Unknown"));
        QVERIFY(!empty.quantity);
        QCOMPARE(empty.unitsPerPack, 10);
        QCOMPARE(empty.confidences.at(PurchaseLineField::quantity), 100.0);
        QCOMPARE(empty.matchConfidence, 0.0);

        const B2BInvoiceItem read =
            B2BInvoiceItem::fromJson(object(R"({"unitsPerPack": 12.0, "quantity": null})"));
        QVERIFY(!read.quantity);
        QCOMPARE(read.unitsPerPack, 12);
        QCOMPARE(*B2BInvoiceItem::fromJson(object(R"({"quantity": 25})")).quantity, ExactAmount(25));
        QVERIFY_THROWS_EXCEPTION(TypeError, B2BInvoiceItem::fromJson(object(R"({"mrp": "12"})")));

        // Each figure is the decimal the server wrote, not the double nearest to it.
        const B2BInvoiceItem figures = B2BInvoiceItem::fromJson(
            object(R"({"quantity": 3.3, "purchasePrice": 2.675, "mrp": 0.1, "gstPercent": 12.05})"));
        QCOMPARE(*figures.quantity, exact("3.3"));
        QCOMPARE(figures.purchasePrice, exact("2.675"));
        QCOMPARE(figures.mrp, exact("0.1"));
        QCOMPARE(figures.gstPercent, exact("12.05"));
    }

    // Missing keys fall back to placeholder supplier names, but an explicit empty name is kept
    // empty. Null items read as no items. A non-object reply, or an item with a bad field, throws.
    // Header cells of any type become text (12 as "12", null as ""). A null preview row becomes an
    // empty row, and the header row index and auto mapping default to 0 and empty.
    void repliesGiveTheirDefaults()
    {
        QCOMPARE(AIParsedInvoiceResult::fromReply(QJsonObject()).supplierName,
                 QStringLiteral("AI Parsed Supplier"));
        QCOMPARE(AIParsedInvoiceResult::fromReply(QJsonObject()).invoiceTotal, ExactAmount());
        QCOMPARE(B2BInvoiceLookupResult::fromReply(QJsonObject()).supplierName,
                 QStringLiteral("B2B Supplier"));
        QCOMPARE(B2BInvoiceLookupResult::fromReply(object(R"({"supplierName": ""})")).supplierName,
                 QString());
        QVERIFY(B2BInvoiceLookupResult::fromReply(object(R"({"items": null})")).items.isEmpty());
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 AIParsedInvoiceResult::fromReply(QJsonValue(QStringLiteral("<html>"))));
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 B2BInvoiceLookupResult::fromReply(object(R"({"items": [{"mrp": "12"}]})")));

        const SpreadsheetHeadersResult headers = SpreadsheetHeadersResult::fromReply(
            object(R"({"headers": ["Product", 12, null], "previewRows": [["<b>Qty</b>", 3], null]})"));
        QCOMPARE(headers.headers, (QStringList{"Product", "12", ""}));
        QCOMPARE(headers.previewRows.size(), 2);
        QCOMPARE(headers.previewRows[0], (QStringList{"<b>Qty</b>", "3"}));
        QVERIFY(headers.previewRows[1].isEmpty());
        QCOMPARE(headers.headerRowIndex, 0);
        QVERIFY(headers.autoMapping.isEmpty());
    }

    // Strips are the imported tablets divided by the pack size, and tabs per strip becomes the
    // pack: 25 at 10 gives 2.5 strips. A pack of 0 or below falls back to 10, so 20 tablets give
    // 2.0. A whole strip count still shows one decimal.
    void fillKeepsTheTabletsImported_data()
    {
        QTest::addColumn<double>("tablets");
        QTest::addColumn<qint64>("pack");
        QTest::addColumn<QString>("strips");
        QTest::addColumn<QString>("tabsPerStrip");
        QTest::newRow("25 at 10") << 25.0 << qint64(10) << "2.5"
                                  << "10";
        QTest::newRow("20 at 10") << 20.0 << qint64(10) << "2.0"
                                  << "10";
        QTest::newRow("1 at 10") << 1.0 << qint64(10) << "0.1"
                                 << "10";
        QTest::newRow("pack 0") << 20.0 << qint64(0) << "2.0"
                                << "10";
        QTest::newRow("pack -3") << 20.0 << qint64(-3) << "2.0"
                                 << "10";
        QTest::newRow("pack 15") << 45.0 << qint64(15) << "3.0"
                                 << "15";
        // Divided as doubles these came out as 1.0999999999999999 and 0.06999999999999999.
        QTest::newRow("3.3 at 3") << 3.3 << qint64(3) << "1.1"
                                  << "3";
        QTest::newRow("0.7 at 10") << 0.7 << qint64(10) << "0.07"
                                   << "10";
        QTest::newRow("61 at 7") << 61.0 << qint64(7) << "8.714285714285714"
                                 << "7";
    }
    // The fill never marks an imported line as manually confirmed.
    void fillKeepsTheTabletsImported()
    {
        QFETCH(double, tablets);
        QFETCH(qint64, pack);
        QFETCH(QString, strips);
        QFETCH(QString, tabsPerStrip);
        const PurchaseLine line = purchaseLinesFromItems({item(tablets, pack)}).constFirst();
        QCOMPARE(line.quantity, strips);
        QCOMPARE(line.tabsPerStrip, tabsPerStrip);
        QVERIFY(!line.manuallyConfirmed);
    }

    // Without a quantity the strips stay empty and the quantity confidence drops to 0, though the
    // item claimed 100. The pack of 15 also gives way to the default 10. A missing category
    // becomes Tablets, the schedule becomes OTC, and HSN stays empty. Prices print from exact
    // values: 25/2 as "12.5", 0 as "0.0".
    void fillWithoutQuantityOrCategory()
    {
        B2BInvoiceItem without = item(std::nullopt, 15);
        without.confidences.at(PurchaseLineField::quantity) = 100;
        without.purchasePrice = ExactAmount::fraction(25, 2);
        without.mrp = 0;
        without.gstPercent = 100;
        const PurchaseLine line = purchaseLinesFromItems({without}).constFirst();
        QCOMPARE(line.quantity, QString());
        QCOMPARE(line.tabsPerStrip, QStringLiteral("10"));
        QCOMPARE(line.confidences.at(PurchaseLineField::quantity), 0.0);
        QCOMPARE(line.category, QStringLiteral("Tablets"));
        QCOMPARE(line.purchasePrice, QStringLiteral("12.5"));
        QCOMPARE(line.mrp, QStringLiteral("0.0"));
        QCOMPARE(line.gstPercent, QStringLiteral("100.0"));
        QCOMPARE(line.drugSchedule, QStringLiteral("OTC"));
        QVERIFY(line.hsnCode.isEmpty());

        // Even no items at all gives one blank line to type into.
        QCOMPARE(purchaseLinesFromItems({}), QList<PurchaseLine>{PurchaseLine()});
    }

    // The submit books the tablets that were imported.
    void submitSendsTheImportedTablets()
    {
        // 61 at 7 fills 8.714285714285714 strips of 7. Sending that line must give back exactly 61
        // tablets, with no drift from the division.
        const PurchaseLine line = purchaseLinesFromItems({item(61, 7)}).constFirst();
        QCOMPARE(sentItem(line).value("quantity").toDouble(), 61.0);
        QCOMPARE(sentItem(purchaseLinesFromItems({item(25, 10)}).constFirst()).value("quantity").toDouble(),
                 25.0);
    }

    // The body carries the file as base64 with its name and the template flag. It has no
    // supplierName when none is passed, and it keeps a null gstCol as JSON null rather than
    // dropping the key.
    void importBodyAndReply()
    {
        RepositoryFixture f;
        f.base.server.setReply(
            "POST", api("/purchases/import-file"),
            FakeReply::json(200, QJsonObject{{"purchaseInvoiceNo", "S-1"},
                                             {"items", QJsonArray{QJsonObject{{"quantity", 20}}}}}));
        const QJsonObject mapping{{"medCol", 0}, {"qtyCol", 2}, {"gstCol", QJsonValue::Null}};
        const B2BInvoiceLookupResult result =
            await(f.repository->importPurchaseFile("QUJD", mapping, "bill.csv", false));
        QCOMPARE(result.items.size(), 1);
        const QJsonObject body =
            f.base.server.requestsTo("POST", api("/purchases/import-file")).last().json().toObject();
        QVERIFY(!body.contains("supplierName"));
        QCOMPARE(body.value("fileName").toString(), QStringLiteral("bill.csv"));
        QCOMPARE(body.value("base64").toString(), QStringLiteral("QUJD"));
        QCOMPARE(body.value("saveTemplate"), QJsonValue(false));
        QVERIFY(body.value("columnMapping").toObject().value("gstCol").isNull());
    }

    // A template name is a single path segment, so a space becomes %20 and a slash %2F instead of
    // splitting the path. The handler is registered on the decoded path, and encodedPath shows
    // what went on the wire.
    void templateNamesTravelAsOneSegment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("blank") << "A B"
                               << "/api/v1/purchases/supplier-templates/A%20B";
        QTest::newRow("slash") << "A/B"
                               << "/api/v1/purchases/supplier-templates/A%2FB";
    }
    void templateNamesTravelAsOneSegment()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        RepositoryFixture f;
        f.base.server.setHandler("GET", api("/purchases/supplier-templates/") + name,
                                 [](const RecordedRequest &) {
                                     return FakeReply::json(200, QJsonObject{{"medCol", 1}});
                                 });
        const std::optional<QJsonObject> found = await(f.repository->fetchSupplierTemplate(name));
        QVERIFY(found);
        QCOMPARE(found->value("medCol").toInt(), 1);
        QCOMPARE(f.base.server.requests().last().encodedPath, encoded);
    }

    // "." and ".." would act as path steps, so the repository sends nothing. The template fetch
    // gives no template and the partner-invoice fetch fails with AppError. Waiting for replies to
    // settle first makes the empty request log meaningful.
    void dotSegmentsSendNothing()
    {
        RepositoryFixture f;
        for (const QString name : {QStringLiteral("."), QStringLiteral("..")}) {
            QVERIFY(!await(f.repository->fetchSupplierTemplate(name)));
            QVERIFY(awaitFailure<AppError>(f.repository->fetchB2BInvoice(name)));
        }
        QVERIFY(waitUntilRepliesSettled(f.base.server, f.base.container()));
        QVERIFY(f.base.server.requests().isEmpty());
    }

    // The scan has a minute for its answer; the other calls keep the client's usual wait.
    void scanWaitsLongerForItsReply()
    {
        // The client waits 300 ms and both replies come at 900 ms. The AI parse still succeeds
        // under scanReceiveTimeout of 60 s, while the header read fails with ReceiveTimeout.
        Served<ServedFixture> fixture;
        FakeHttpServer &server = fixture.server;
        ApiClientOptions options;
        options.baseUrl = server.baseUrl();
        options.receiveTimeout = std::chrono::milliseconds(300);
        auto &repository = fixture.hold<PurchaseRepository>(std::make_shared<ApiClient>(options));
        server.setReply("POST", api("/purchases/parse-ai"),
                        FakeReply::json(200, QJsonObject{{"purchaseInvoiceNo", "S-1"}}).after(900));
        server.setReply("POST", api("/purchases/read-headers"),
                        FakeReply::json(200, QJsonObject()).after(900));
        QCOMPARE(await(repository.parsePurchaseAI("bill.pdf", "QUJD")).purchaseInvoiceNo,
                 QStringLiteral("S-1"));
        const auto late = awaitFailure<ApiException>(repository.readSpreadsheetHeaders("QUJD"));
        QVERIFY(late);
        QCOMPARE(late->kind(), ApiException::Kind::ReceiveTimeout);
        QCOMPARE(PurchaseRepository::scanReceiveTimeout, std::chrono::milliseconds(60'000));
    }

    // A reply within 600 ms closes the console with its first two lines.
    void scanConsoleGrowsOnItsSchedule()
    {
        // Lines grow from two at the start by one every 600 ms: at 600 the OCR line is appended,
        // 1200 gives four and 1800 five. The list stops at five however long the scan runs.
        QCOMPARE(scanConsoleLines(0).size(), 2);
        QCOMPARE(scanConsoleLines(599).size(), 2);
        QCOMPARE(scanConsoleLines(600).last(),
                 QStringLiteral("Running OCR layout recogniser on scanned pages..."));
        QCOMPARE(scanConsoleLines(1200).size(), 4);
        QCOMPARE(scanConsoleLines(1800).size(), 5);
        QCOMPARE(scanConsoleLines(60'000).size(), 5);
    }

    // Slot 0 holds the medicine column and slot 4 the GST column. Without a template the server's
    // proposal fills the mapping. A template replaces the proposal as a whole, so any key it lacks
    // stays unmapped. A string index throws TypeError.
    void mappingTakesTheTemplateOverTheProposal()
    {
        const QJsonObject proposal{{"medCol", 0}, {"qtyCol", 2}, {"gstCol", 4}};
        const ColumnMapping proposed = ColumnMapping::initial(proposal, std::nullopt, 5);
        QCOMPARE(proposed.columns[0], std::optional<qint64>(0));
        QCOMPARE(proposed.columns[4], std::optional<qint64>(4));
        QVERIFY(proposed.canImport());
        // A template without "gstCol" leaves GST unmapped, whatever the proposal says.
        const ColumnMapping templ =
            ColumnMapping::initial(proposal, QJsonObject{{"medCol", 1}, {"qtyCol", 3}}, 5);
        QCOMPARE(templ.columns[0], std::optional<qint64>(1));
        QVERIFY(!templ.columns[4]);
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 ColumnMapping::initial(QJsonObject{{"medCol", "0"}}, std::nullopt, 5));
    }

    void mappingOutsideTheHeadersIsNotMapped_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("header count") << 3;
    }
    // With three headers only 0 to 2 are valid. Both -1 and 3 leave the medicine unmapped, which
    // blocks the import, and label as Not Mapped. An index in range labels as "[index] header".
    void mappingOutsideTheHeadersIsNotMapped()
    {
        QFETCH(int, index);
        const ColumnMapping mapping = ColumnMapping::initial(QJsonObject{{"medCol", index}}, std::nullopt, 3);
        QVERIFY(!mapping.columns[0]);
        QVERIFY(!mapping.canImport());
        QCOMPARE(mappingColumnLabel(index, {"Item", "Qty", "Rate"}), QStringLiteral("Not Mapped"));
        QCOMPARE(mappingColumnLabel(0, {"Item", "Qty", "Rate"}), QStringLiteral("[0] Item"));
    }

    void mappingBodyKeepsEveryKey()
    {
        // toJson writes every mapping key, unset ones as null, plus the header row index. That
        // gives eight keys here, though only the medicine and quantity columns are set.
        ColumnMapping mapping;
        mapping.columns[0] = 0;
        mapping.columns[1] = 2;
        const QJsonObject json = mapping.toJson(4);
        QCOMPARE(json.size(), 8);
        QVERIFY(json.value("gstCol").isNull());
        QCOMPARE(json.value("qtyCol").toInt(), 2);
        QCOMPARE(json.value("headerRowIndex").toInt(), 4);
    }

    // Another supplier's mapping is never saved under this one.
    void templateFollowsTheField()
    {
        // The field's name is compared after trimming but otherwise exactly, so "Apex Traders"
        // does not match "Apex". An empty name never matches.
        QVERIFY(templateStillApplies(QStringLiteral(" Apex "), QStringLiteral("Apex")));
        QVERIFY(!templateStillApplies(QStringLiteral("Apex Traders"), QStringLiteral("Apex")));
        QVERIFY(!templateStillApplies(QString(), QString()));
    }

    void templateFailuresGiveNone()
    {
        // A 404 from the template endpoint gives no template rather than a thrown error.
        RepositoryFixture f;
        f.base.server.setReply("GET", api("/purchases/supplier-templates/Apex"),
                               FakeReply::json(404, QJsonObject{{"message", "No template"}}));
        QVERIFY(!await(f.repository->fetchSupplierTemplate("Apex")));
    }
};

TESSARO_TEST(PurchaseImportsTest)
#include "tst_purchase_imports.moc"
