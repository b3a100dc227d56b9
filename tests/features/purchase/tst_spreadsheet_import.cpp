/*
 * Drives SpreadsheetImport against a scripted fake server. A CSV is written to a temporary file,
 * read for its headers, then imported with a column mapping, and the reply becomes purchase lines.
 * SheetParts adds to the shell fixture the purchase repository, the file, helpers that script the
 * two POST replies, and a reader for the last import request; Served wraps it as the fixture each
 * slot builds. The slots check what was sent (the file as base64, the mapping, a typed supplier)
 * and how replies become lines, refusals and errors.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "base/app_error.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/spreadsheet_import.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using shell::api;

namespace {

// A supplier's bill as a distributor exports it: a title row, the header row, then the
// items; the third asks for 150 % GST, which no purchase line takes.
const QByteArray supplierSheet = "Mehta Pharma Distributors,Bill MPD/0412\n"
                                 "Item,Qty,Rate,MRP,GST,Batch,Expiry\n"
                                 "Azee 500,60,71.3,99.9,12,AZ24,2026-08\n"
                                 "Benadryl Syrup,,88,110,18,BN1,2025-12\n"
                                 "Dolo 650,150,24.5,32.1,150,DL24,2026-01\n";

// Members initialise in declaration order. base comes before repository, which reads from its
// container, and dir comes before path, which names a file inside it. The constructor then writes
// the sheet to that path.
struct SheetParts : shell::ShellParts
{
    shell::ShellParts &base = *this;
    std::shared_ptr<PurchaseRepository> repository = base.container().readShared(purchaseRepositoryProvider);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("mehta-0412.csv"));

    explicit SheetParts(const QByteArray &sheet = supplierSheet)
    {
        QFile file(path);
        // If the file cannot be opened nothing is written; an empty QByteArray leaves an empty
        // file behind.
        if (file.open(QIODevice::WriteOnly))
            file.write(sheet);
    }

    // The server's reading of the sheet: its header row and what it proposes.
    void scriptHeaders()
    {
        QJsonArray previewRows;
        // One preview row, the sheet's first item row.
        previewRows.append(QJsonArray{"Azee 500", "60", "71.3", "99.9", "12", "AZ24", "2026-08"});
        // headerRowIndex 1 counts from 0, past the title row to the header row, and autoMapping
        // proposes only the medicine and quantity columns.
        base.server.setReply(
            "POST", api("/purchases/read-headers"),
            FakeReply::json(200, QJsonObject{{"headerRowIndex", 1},
                                             {"headers", QJsonArray{"Item", "Qty", "Rate", "MRP", "GST",
                                                                    "Batch", "Expiry"}},
                                             {"previewRows", previewRows},
                                             {"autoMapping", QJsonObject{{"medCol", 0}, {"qtyCol", 1}}}}));
    }

    // The server's import of the sheet's three rows, as it matched and read them.
    void scriptImport(const QJsonArray &items)
    {
        base.server.setReply("POST", api("/purchases/import-file"),
                             FakeReply::json(200, QJsonObject{{"supplierName", "Mehta Pharma Distributors"},
                                                              {"purchaseInvoiceNo", "MPD/0412"},
                                                              {"items", items}}));
    }

    QJsonObject importBody() const
    {
        // Reads the most recent import request, so a later import in the same fixture is the one
        // checked.
        return base.server.requestsTo("POST", api("/purchases/import-file")).last().json().toObject();
    }
};
using SheetFixture = Served<SheetParts>;

QJsonArray sheetItems()
{
    // Quantities come in tablets with unitsPerPack beside them, so 60 at 6 becomes 10 strips.
    // Benadryl's quantity is null, and Dolo's GST of 150 is the refused cell.
    return QJsonArray{
        QJsonObject{{"medicineName", "Azee 500"},
                    {"quantity", 60},
                    {"unitsPerPack", 6},
                    {"purchasePrice", 71.3},
                    {"mrp", 99.9},
                    {"gstPercent", 12},
                    {"batchNumber", "AZ24"},
                    {"expiryDate", "2026-08"},
                    {"quantityConfidence", 61.5},
                    {"expiryDateConfidence", 88}},
        QJsonObject{{"medicineName", "Benadryl Syrup"},
                    {"quantity", QJsonValue::Null},
                    {"purchasePrice", 88},
                    {"mrp", 110},
                    {"gstPercent", 18}},
        QJsonObject{{"medicineName", "Dolo 650"},
                    {"quantity", 150},
                    {"unitsPerPack", 15},
                    {"purchasePrice", 24.5},
                    {"mrp", 32.1},
                    {"gstPercent", 150}},
    };
}

// The mapping the clerk confirms: every column of the sheet, in its order.
ColumnMapping everyColumn()
{
    ColumnMapping mapping;
    // Maps mapping key i to sheet column i for each of the keyCount keys.
    for (int key = 0; key < ColumnMapping::keyCount; ++key)
        mapping.columns[key] = key;
    return mapping;
}

} // namespace

class SpreadsheetImportTest : public QObject
{
    Q_OBJECT

private slots:
    // The file goes up whole with the mapping; every row comes back as a line written as
    // an import writes it, the refused cell included, for the entry to stop on.
    void sheetBecomesLines()
    {
        SheetFixture f;
        f.scriptHeaders();
        f.scriptImport(sheetItems());
        SpreadsheetImport import(f.repository, f.path);
        const SpreadsheetHeadersResult headers = await(import.readHeaders());
        QCOMPARE(headers.headers.size(), 7);
        // The headers request carries the whole file, base64-encoded, byte for byte the sheet.
        QCOMPARE(QByteArray::fromBase64(f.base.server.requestsTo("POST", api("/purchases/read-headers"))
                                            .last()
                                            .json()
                                            .toObject()
                                            .value("base64")
                                            .toString()
                                            .toLatin1()),
                 supplierSheet);

        // The second and third fields are the typed supplier and the save-template flag, as
        // typedSupplierTravelsAndWins shows; both are empty or false here.
        const SpreadsheetImport::Result result =
            await(import.importLines({everyColumn(), QString(), false}, std::make_shared<ImportProgress>()));

        const QJsonObject body = f.importBody();
        QCOMPARE(QByteArray::fromBase64(body.value("base64").toString().toLatin1()), supplierSheet);
        QCOMPARE(body.value("fileName").toString(), QStringLiteral("mehta-0412.csv"));
        QCOMPARE(body.value("columnMapping").toObject(), everyColumn().toJson(1));
        // With no typed supplier the request has no supplierName key, and the supplier and invoice
        // come from the reply.
        QVERIFY(!body.contains("supplierName"));
        QCOMPARE(result.supplierName, QStringLiteral("Mehta Pharma Distributors"));
        QCOMPARE(result.invoiceNumber, QStringLiteral("MPD/0412"));
        QCOMPARE(result.itemCount, 3);

        const QList<PurchaseLine> &lines = result.lines.lines;
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].medicineName, QStringLiteral("Azee 500"));
        // 60 tablets ÷ 6 per strip = 10 strips, written as "10.0".
        QCOMPARE(lines[0].quantity, QStringLiteral("10.0"));
        QCOMPARE(lines[0].tabsPerStrip, QStringLiteral("6"));
        QCOMPARE(lines[0].batchNumber, QStringLiteral("AZ24"));
        QCOMPARE(lines[0].confidences.at(PurchaseLineField::quantity), 61.5);
        QCOMPARE(lines[0].confidences.at(PurchaseLineField::expiryDate), 88.0);
        // The reply gave no MRP confidence, so it reads 100, while the quantity and expiry
        // confidences come from the reply.
        QCOMPARE(lines[0].confidences.at(PurchaseLineField::mrp), 100.0);
        QVERIFY(!lines[0].manuallyConfirmed);
        QVERIFY(lines[0].isValid());
        // A row without a quantity is no reading: empty, and to be looked at.
        QCOMPARE(lines[1].quantity, QString());
        QCOMPARE(lines[1].confidences.at(PurchaseLineField::quantity), 0.0);
        QVERIFY(!lines[1].isValid());
        QCOMPARE(lines[2].gstPercent, QStringLiteral("150.0"));
        QVERIFY(lines[2].cellProblem());
        QCOMPARE(lines[2].gstAmount(), ExactAmount());
        const std::optional<QString> refused = refusedLineProblem(lines);
        QVERIFY(refused);
        QVERIFY2(refused->startsWith(QStringLiteral("Line 3: ")), qPrintable(*refused));
    }

    // The supplier typed in the mapping names the bill, travels with the import and is
    // where a template would be kept.
    void typedSupplierTravelsAndWins()
    {
        SheetFixture f;
        f.scriptHeaders();
        f.scriptImport(sheetItems());
        SpreadsheetImport import(f.repository, f.path);
        await(import.readHeaders());
        const SpreadsheetImport::Result result = await(import.importLines(
            {everyColumn(), QStringLiteral("Rao Agencies"), true}, std::make_shared<ImportProgress>()));
        // The typed supplier replaces the reply's "Mehta Pharma Distributors".
        QCOMPARE(result.supplierName, QStringLiteral("Rao Agencies"));
        QCOMPARE(f.importBody().value("supplierName").toString(), QStringLiteral("Rao Agencies"));
        QCOMPARE(f.importBody().value("saveTemplate"), QJsonValue(true));
    }

    void supplierTemplateIsAskedForTheTrimmedName()
    {
        SheetFixture f;
        // Only "Rao" is scripted, so the trimmed name must be the one put in the path.
        f.base.server.setReply("GET", api("/purchases/supplier-templates/Rao"),
                               FakeReply::json(200, QJsonObject{{"medCol", 2}}));
        SpreadsheetImport import(f.repository, f.path);
        QCOMPARE(await(import.supplierTemplate(QStringLiteral("  Rao "))),
                 std::optional<QJsonObject>(QJsonObject{{"medCol", 2}}));
        // A name of only spaces gives nullopt without any request, which the count of 1 confirms.
        QVERIFY(!await(import.supplierTemplate(QStringLiteral("  "))));
        QCOMPARE(f.base.server.requests().size(), 1);
    }

    // A reply whose item carries a number as text is refused whole: no line of it is made.
    void itemOfTheWrongTypeRefusesTheImport()
    {
        SheetFixture f;
        f.scriptHeaders();
        // mrp arrives as text, not a number.
        f.scriptImport(QJsonArray{QJsonObject{{"medicineName", "Azee 500"}, {"mrp", "99.9"}}});
        SpreadsheetImport import(f.repository, f.path);
        await(import.readHeaders());
        // The whole import fails with TypeError and no lines are made.
        QVERIFY(awaitFailure<TypeError>(
            import.importLines({everyColumn(), QString(), false}, std::make_shared<ImportProgress>())));
    }

    void unreadableFileSendsNothing_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << true << "The file mehta-0412.csv is empty: there is nothing to import.";
        // The rest of this message depends on the read error, so only its start is compared.
        QTest::newRow("gone") << false << "Cannot read mehta-0412.csv: ";
    }

    void unreadableFileSendsNothing()
    {
        QFETCH(bool, exists);
        QFETCH(QString, message);
        // An empty QByteArray writes an empty file, which the "gone" row then removes.
        SheetFixture f{QByteArray()};
        if (!exists)
            QFile::remove(f.path);
        SpreadsheetImport import(f.repository, f.path);
        const std::optional<AppError> failure = awaitFailure<AppError>(import.readHeaders());
        QVERIFY(failure);
        QVERIFY2(failure->message().startsWith(message), qPrintable(failure->message()));
        // Neither case sends any request to the server.
        QVERIFY(f.base.server.requests().isEmpty());
    }
};

TESSARO_TEST(SpreadsheetImportTest)
#include "tst_spreadsheet_import.moc"
