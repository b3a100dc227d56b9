/*
 * Checks PurchaseConfidences, one confidence value per import-read field of a purchase line. The
 * tests cover reading the values from JSON keys formed as the field name plus "Confidence",
 * writing them back and reaching one value by field. A default object holds 100 in every slot, as
 * the anyBelow(100) and setAll(100) checks show. A field outside the set has no slot at all.
 */
#include <stdexcept>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/app_error.h"
#include "features/purchase/purchase_confidences.h"
#include "support/test_registry.h"

using namespace tessaro;

class PurchaseConfidencesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each one under its own key: a key left out or null keeps its full confidence.
    void readsEachUnderItsKey()
    {
        PurchaseConfidences read;
        // A 0 must count as a real reading, unlike null: expiryDate keeps 0 while mrp returns to
        // 100.
        read.read(QJsonDocument::fromJson(R"({"quantityConfidence": 61.5, "mrpConfidence": null,
                                              "expiryDateConfidence": 0})")
                      .object());
        QCOMPARE(read.at(PurchaseLineField::quantity), 61.5);
        QCOMPARE(read.at(PurchaseLineField::mrp), 100.0);
        QCOMPARE(read.at(PurchaseLineField::expiryDate), 0.0);
        QCOMPARE(read.at(PurchaseLineField::medicineName), 100.0);
        QVERIFY(read.anyBelow(70));
        // anyBelow is strict: a value equal to the threshold, 100 here, does not count.
        QVERIFY(!PurchaseConfidences().anyBelow(100));
        QVERIFY_THROWS_EXCEPTION(
            TypeError, read.read(QJsonDocument::fromJson(R"({"gstPercentConfidence": "90"})").object()));
    }

    void writesWhatItReads()
    {
        PurchaseConfidences written;
        for (int i = 0; i < PurchaseConfidences::count; ++i)
            written.values[i] = 10.0 * i + 0.5;
        QJsonObject json{{"medicineName", "Azee"}};
        written.write(json);
        // write keeps the keys already in the object and adds exactly one per slot.
        QCOMPARE(json.size(), 1 + PurchaseConfidences::count);
        QCOMPARE(json.value("batchNumberConfidence").toDouble(), 50.5);
        PurchaseConfidences back;
        back.read(json);
        QCOMPARE(back, written);
    }

    // Only the seven values an import reads have a confidence.
    void otherFieldsHaveNone()
    {
        PurchaseConfidences confidences;
        QVERIFY(!confidences.find(PurchaseLineField::genericName));
        QVERIFY(!confidences.find(PurchaseLineField::tabsPerStrip));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, confidences.at(PurchaseLineField::hsnCode));
        // at returns a reference into the slot, so this assignment is what find reads back.
        confidences.at(PurchaseLineField::batchNumber) = 40;
        QCOMPARE(*confidences.find(PurchaseLineField::batchNumber), 40.0);
        confidences.setAll(100);
        QCOMPARE(confidences, PurchaseConfidences());
    }
};

TESSARO_TEST(PurchaseConfidencesTest)
#include "tst_purchase_confidences.moc"
