/*
 * Checks the pure rules behind partner orders: each test feeds plain JSON objects or MedicineItem
 * values into one rule and compares the result with a literal. The rules cover lines built from
 * low stock, table and timeline texts, reading typed quantities, and the actions and endpoints
 * each panel and status allows. They also cover mapping request lines to the store's medicines and
 * the exact bytes of create and approve bodies. Data-driven slots pair a _data method, which adds
 * columns and rows, with a slot that fetches them. Several expectations compare serialized bytes,
 * so key order and number text are part of what is checked.
 */
#include <QJsonArray>
#include <QTest>

#include "features/partner_orders/partner_order_rules.h"
#include "support/exact_figures.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::b2b;
using namespace tessaro::test;

// Registered so a list of actions can be a QTest column and be compared with QCOMPARE in the
// actions slot.
Q_DECLARE_METATYPE(QList<tessaro::b2b::RequestAction>)

namespace {

// Builds a stock row. The defaults of 100 in stock against a reorder level of 10 keep a medicine
// above its level, so a row is low only when a test passes a stock at or below the level.
MedicineItem medicine(qint64 id, const QString &name, double stock = 100, qint64 level = 10)
{
    MedicineItem item;
    item.id = id;
    item.medicineName = name;
    // The stock goes through decimalOf because MedicineItem holds it as an exact amount;
    // mappingOptionsNameEachMedicineOnce compares it with ExactAmount.
    item.stockQty = decimalOf(stock);
    item.reorderLevel = level;
    return item;
}

QJsonObject line(const QJsonValue &id, const QString &name, const QJsonValue &requested,
                 const QJsonValue &approved = QJsonValue::Undefined)
{
    QJsonObject json{{"id", id}, {"medicineName", name}, {"requestedQty", requested}};
    // An undefined approved value leaves the key out entirely. That is not the same as a line
    // whose approvedQty is present with 0 or a negative figure.
    if (!approved.isUndefined())
        json.insert("approvedQty", approved);
    return json;
}

// Flattens steps into "label:state" strings so a whole timeline compares as one QStringList. Any
// state other than Done or Current reads as ahead.
QStringList stepTexts(const QList<TimelineStep> &steps)
{
    QStringList texts;
    for (const TimelineStep &step : steps) {
        const char *state = step.state == StepState::Done      ? "done"
                            : step.state == StepState::Current ? "current"
                                                               : "ahead";
        texts << step.label + ":" + state;
    }
    return texts;
}

} // namespace

class TestPartnerOrderRules : public QObject
{
    Q_OBJECT

private slots:
    void lowStockLines_data();
    void lowStockLines();
    void lowStockKeepsListOrderAndIds();
    void tableCells_data();
    void tableCells();
    void requestedAtIsTheStoresTime_data();
    void requestedAtIsTheStoresTime();
    void networkSegment();
    void createBody_data();
    void createBody();
    void typedQuantities();
    void typedRequestQuantities_data();
    void typedRequestQuantities();
    void actions_data();
    void actions();
    void actionPaths();
    void timeline_data();
    void timeline();
    void initialQuantitiesAndMappings();
    void mappingOptionsNameEachMedicineOnce();
    void unmappedLinesAreNamed();
    void approveBody_data();
    void approveBody();
    void approveKeepsEachLineUnderOneId();
    void negativeQuantities();
    void mappedName();
    void integerIds_data();
    void integerIds();
    void actionableRequests_data();
    void actionableRequests();
    void quantityTexts();
};

void TestPartnerOrderRules::lowStockLines_data()
{
    QTest::addColumn<qint64>("level");
    QTest::addColumn<double>("stock");
    QTest::addColumn<QJsonValue>("requested"); // undefined: no line

    // Rows follow requested = 2 × level − stock, held between 10 and 500. Level 10 with stock 4
    // gives 20 − 4 = 16; level 3 with stock 0 gives 6, raised to 10; level 400 with stock 100
    // gives 700, lowered to 500.
    QTest::newRow("twice the level less the stock") << qint64(10) << 4.0 << QJsonValue(16.0);
    QTest::newRow("clamped up to 10") << qint64(3) << 0.0 << QJsonValue(10.0);
    QTest::newRow("clamped down to 500") << qint64(400) << 100.0 << QJsonValue(500.0);
    // A negative stock adds to the figure: 20 − (−5) = 25.
    QTest::newRow("negative stock asks more") << qint64(10) << -5.0 << QJsonValue(25.0);
    // A stock equal to its level still counts as low and asks for 20 − 10 = 10.
    QTest::newRow("equal to the level is low") << qint64(10) << 10.0 << QJsonValue(10.0);
    // Loose tablets in stock: the quantity keeps its fraction, as text read exactly.
    QTest::newRow("a stock with a fraction") << qint64(10) << 2.3 << QJsonValue("17.7");
    // Stock 11 above level 10 yields no line at all, marked by an undefined expected value.
    QTest::newRow("above the level") << qint64(10) << 11.0 << QJsonValue(QJsonValue::Undefined);
}

void TestPartnerOrderRules::lowStockLines()
{
    QFETCH(qint64, level);
    QFETCH(double, stock);
    QFETCH(QJsonValue, requested);
    // A single medicine with id 7 goes in. The expected line carries its id, its name and the
    // figure: a double for a whole result, text for a fraction.
    const QList<QJsonObject> lines = b2b::lowStockLines({medicine(7, "Dolo 650", stock, level)});
    if (requested.isUndefined()) {
        QVERIFY(lines.isEmpty());
        return;
    }
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(),
             (QJsonObject{{"medicineId", 7}, {"medicineName", "Dolo 650"}, {"requestedQty", requested}}));
}

void TestPartnerOrderRules::lowStockKeepsListOrderAndIds()
{
    // Zinc (stock 0) and Benadryl (stock 2) fall below the default level 10 and Azee (500) does
    // not, so two lines come out in input order.
    const QList<QJsonObject> lines =
        b2b::lowStockLines({medicine(3, "Zinc", 0), medicine(1, "Azee", 500), medicine(2, "Benadryl", 2)});
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).value("medicineName").toString(), QString("Zinc"));
    QCOMPARE(lines.at(1).value("medicineId").toInteger(), 2);
    QVERIFY(b2b::lowStockLines({}).isEmpty());
}

void TestPartnerOrderRules::tableCells_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QStringList>("cells"); // number, party, date, remarks

    // This request names both parties, so the panel alone decides which name the party cell shows.
    // The 10:15 UTC timestamp shows as a day-month-year date.
    const QJsonObject full{{"requestNumber", "REQ-0007"},
                           {"supplier", QJsonObject{{"name", "Apex Pharma"}}},
                           {"retailer", QJsonObject{{"name", "Rao Medicals"}}},
                           {"requestedAt", "2026-12-14T10:15:00.000Z"},
                           {"remarks", "Urgent"},
                           {"status", "PENDING"}};
    QTest::newRow("retailer panel names the supplier")
        << full << 0 << QStringList{"REQ-0007", "Apex Pharma", "14-12-2026", "Urgent"};
    QTest::newRow("distributor panel names the retailer")
        << full << 1 << QStringList{"REQ-0007", "Rao Medicals", "14-12-2026", "Urgent"};
    // With no fields, the party cell falls back to the word Supplier or Retailer and the remarks
    // cell to a dash. The number and date cells stay empty.
    const QJsonObject bare{{"status", "PENDING"}};
    QTest::newRow("bare on panel 0") << bare << 0 << QStringList{"", "Supplier", "", "-"};
    QTest::newRow("bare on panel 1") << bare << 1 << QStringList{"", "Retailer", "", "-"};
    // A requestedAt too short to read as a date is shown as given.
    QTest::newRow("short date kept whole")
        << QJsonObject{{"requestedAt", "2026-12"}, {"supplier", QJsonObject{}}} << 0
        << QStringList{"", "Supplier", "2026-12", "-"};
}

void TestPartnerOrderRules::tableCells()
{
    QFETCH(QJsonObject, request);
    QFETCH(int, panel);
    QFETCH(QStringList, cells);
    QCOMPARE((QStringList{requestNumberText(request), partyText(request, panel), requestedAtText(request),
                          remarksText(request)}),
             cells);
}

void TestPartnerOrderRules::requestedAtIsTheStoresTime_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("detail");
    // Late on the 14th in UTC is early on the 15th in India.
    QTest::newRow("UTC late evening") << "2026-12-14T22:50:15.283Z"
                                      << "15-12-2026"
                                      << "15-12-2026 04:20";
    QTest::newRow("with its offset") << "2026-12-15T02:00:00+05:30"
                                     << "15-12-2026"
                                     << "15-12-2026 02:00";
    QTest::newRow("a day alone") << "2026-12-14"
                                 << "14-12-2026"
                                 << "14-12-2026";
    QTest::newRow("no date: as sent") << "soon"
                                      << "soon"
                                      << "soon";
}

void TestPartnerOrderRules::requestedAtIsTheStoresTime()
{
    QFETCH(QString, sent);
    // Fixes the local zone to Asia/Kolkata, so the UTC rows shift by +05:30: 22:50 UTC becomes
    // 04:20 on the next day.
    const ScopedTimeZone india("Asia/Kolkata");
    const QJsonObject request{{"requestedAt", sent}};
    // QTEST compares against the named column without a QFETCH of it.
    QTEST(requestedAtText(request), "cell");
    QTEST(requestedAtDetailText(request), "detail");
}

void TestPartnerOrderRules::networkSegment()
{
    // A count of zero drops the parenthesised number.
    QCOMPARE(networkSegmentText(0), QString("Partner Network"));
    QCOMPARE(networkSegmentText(2), QString("Partner Network (2)"));
    QVERIFY(isCompletedStatus("COMPLETED"));
    // Completion matches the exact upper-case status: neither DELIVERED nor a lower-case completed
    // counts.
    QVERIFY(!isCompletedStatus("DELIVERED"));
    QVERIFY(!isCompletedStatus("completed"));
}

void TestPartnerOrderRules::createBody_data()
{
    // The partner id is optional, and without one no body is built.
    QTest::addColumn<std::optional<qint64>>("partner");
    QTest::addColumn<QList<QJsonObject>>("lines");
    QTest::addColumn<QByteArray>("items"); // empty: nothing sent

    const QJsonObject named{{"medicineName", "Dolo 650"}, {"requestedQty", 10.0}};
    const QJsonObject blanks{{"medicineName", "   "}, {"requestedQty", 2.0}};
    const QJsonObject unnamed{{"medicineName", ""}, {"requestedQty", 10.0}};
    const QJsonObject generated{{"medicineId", 5}, {"medicineName", " Azee "}, {"requestedQty", 16.0}};
    // The empty-named line is dropped. The other lines keep their fields byte for byte, including
    // the spaces around Azee and the medicineId of the generated line; 10.0 and 16.0 are written
    // as 10 and 16.
    QTest::newRow("named lines unchanged, unnamed dropped")
        << std::optional<qint64>(9) << QList<QJsonObject>{named, unnamed, generated}
        << QByteArray(R"([{"medicineName":"Dolo 650","requestedQty":10},)"
                      R"({"medicineId":5,"medicineName":" Azee ","requestedQty":16}])");
    // Only an empty name drops a line; a name of spaces is sent as it is.
    QTest::newRow("a name of blanks counts")
        << std::optional<qint64>(9) << QList<QJsonObject>{blanks}
        << QByteArray(R"([{"medicineName":"   ","requestedQty":2}])");
    QTest::newRow("no partner") << std::optional<qint64>() << QList<QJsonObject>{named} << QByteArray();
    QTest::newRow("only unnamed lines") << std::optional<qint64>(9) << QList<QJsonObject>{unnamed, unnamed}
                                        << QByteArray();
}

void TestPartnerOrderRules::createBody()
{
    QFETCH(std::optional<qint64>, partner);
    QFETCH(QList<QJsonObject>, lines);
    QFETCH(QByteArray, items);
    // The remarks arrive with spaces and a newline around them, and the expected body carries them
    // trimmed. Its keys appear in alphabetical order.
    const std::optional<QByteArray> body = createRequestBody(partner, "  Before Friday \n", lines, "key-1");
    QCOMPARE(body.has_value(), !items.isEmpty());
    if (!body)
        return;
    QCOMPARE(*body, R"({"idempotencyKey":"key-1","items":)" + items
                        + R"(,"remarks":"Before Friday","supplierTenantId":9})");
    // A body kept before its key was known takes the key the booking gives it; the rest
    // stays the bytes written.
    const QByteArray unkeyed = *createRequestBody(partner, "  Before Friday \n", lines, QString());
    // The body built with an empty key is handed to keyedRequestBody as a JSON string value, and
    // the result must equal the keyed bytes exactly.
    QCOMPARE(keyedRequestBody(QJsonValue(QString::fromUtf8(unkeyed)), "key-1"), *body);
}

void TestPartnerOrderRules::typedQuantities()
{
    // requestedQtyValue turns typed text into the JSON value a line holds; requestedQtyOf reads
    // that value back as an exact value or a problem text.
    QCOMPARE(requestedQtyOf(requestedQtyValue("12")).value, exact("12"));
    // A request is for whole units, and for something.
    QCOMPARE(requestedQtyOf(requestedQtyValue("12.5")).problem,
             std::optional<QString>(R"(Qty must be a whole number: "12.5" is not one.)"));
    QCOMPARE(requestedQtyOf(requestedQtyValue("0")).problem,
             std::optional<QString>("Qty must be greater than zero"));
    QCOMPARE(typedApprovedQty("2.5").problem,
             std::optional<QString>(R"(Approved quantity must be a whole number: "2.5" is not one.)"));
    // An empty field asks for one unit, not zero, and raises no problem.
    QCOMPARE(requestedQtyOf(requestedQtyValue("")).value, exact("1"));
    QVERIFY(!requestedQtyOf(requestedQtyValue("")).problem);
    // Text that is not a number, nan included, yields a problem.
    QVERIFY(requestedQtyOf(requestedQtyValue("abc")).problem);
    QVERIFY(requestedQtyOf(requestedQtyValue("nan")).problem);
    // For an approved quantity an empty field stands for zero, so a cleared field approves none of
    // that line.
    QCOMPARE(typedApprovedQty("").value, exact("0"));
    QVERIFY(!typedApprovedQty("").problem);
    QCOMPARE(typedApprovedQty("6").value, exact("6"));
    // A new blank line starts with an empty name, which createRequestBody drops, and a quantity of
    // 10.
    QCOMPARE(blankLine(), (QJsonObject{{"medicineName", ""}, {"requestedQty", 10.0}}));
}

// A typed quantity is read once: what the check lets through is the figure sent, as the
// decimal typed, never an exponent; what it refuses stops the request with why.
void TestPartnerOrderRules::typedRequestQuantities_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent"); // empty: refused
    QTest::addColumn<QString>("refusal");
    // Requests are for whole units, and for something.
    QTest::newRow("a fraction") << "2.5" << QByteArray()
                                << R"(Qty must be a whole number: "2.5" is not one.)";
    QTest::newRow("a million") << "1000000" << QByteArray("1000000") << QString();
    // A zero fraction counts as whole and is written without it.
    QTest::newRow("trailing zero") << "30.0" << QByteArray("30") << QString();
    QTest::newRow("nothing") << "0" << QByteArray() << "Qty must be greater than zero";
    // A double would send 999999999999998 as it is; the most digits a figure may have.
    QTest::newRow("fifteen digits") << "999999999999999" << QByteArray("999999999999999") << QString();
    // Seventeen digits exceed the fifteen allowed before the decimal point, and the refusal says
    // so.
    QTest::newRow("seventeen digits")
        << "12345678901234567" << QByteArray()
        << R"(Qty is too large: "12345678901234567" has more than 15 digits before the decimal point.)";
    QTest::newRow("empty asks for one") << "" << QByteArray("1") << QString();
    // An exponent, a hex prefix, a decimal comma and Devanagari digits each fail as not a number,
    // with the typed text quoted back.
    QTest::newRow("exponent") << "1E2" << QByteArray() << R"(Qty must be a number: "1E2" is not one.)";
    QTest::newRow("hexadecimal") << "0x10" << QByteArray() << R"(Qty must be a number: "0x10" is not one.)";
    QTest::newRow("decimal comma") << "12,5" << QByteArray() << R"(Qty must be a number: "12,5" is not one.)";
    QTest::newRow("Devanagari digits") << "\u0967\u0968" << QByteArray()
                                       << "Qty must be a number: \"\u0967\u0968\" is not one.";
    // A negative figure gets the shared negativeRequestText, which the slot checks before any
    // other refusal.
    QTest::newRow("negative") << "-5" << QByteArray() << negativeRequestText;
}

void TestPartnerOrderRules::typedRequestQuantities()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QString, refusal);
    // The typed text passes through requestedQtyValue, exactly as a line stores it.
    const QList<QJsonObject> lines{{{"medicineName", "Dolo 650"}, {"requestedQty", requestedQtyValue(typed)}}};
    // As the dialog's submit asks, in its order.
    const std::optional<QString> refused =
        hasNegativeRequest(lines) ? std::optional<QString>(negativeRequestText) : refusedRequestQtyText(lines);
    QCOMPARE(refused.value_or(QString()), refusal);
    if (refused)
        return;
    // An accepted row builds a body for partner 9 with no remarks and compares its bytes, so the
    // figure must appear in plain decimal form.
    QCOMPARE(*createRequestBody(9, QString(), lines, "k"),
             R"({"idempotencyKey":"k","items":[{"medicineName":"Dolo 650","requestedQty":)" + sent
                 + R"(}],"remarks":"","supplierTenantId":9})");
}

void TestPartnerOrderRules::actions_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<RequestAction>>("actions");

    using A = RequestAction;
    // statuses and distributor are parallel lists: distributor[i] holds the actions expected on
    // panel 1 for statuses[i].
    const QStringList statuses{"PENDING",   "APPROVED",  "PARTIALLY_APPROVED", "INVOICED", "DISPATCHED",
                               "DELIVERED", "COMPLETED", "REJECTED",           "ON_HOLD"};
    // A pending request offers Reject before Approve, and both approval statuses lead to Invoice.
    // INVOICED then offers Dispatch and DISPATCHED offers Deliver; DELIVERED and the statuses
    // after it offer nothing on this panel.
    const QList<QList<A>> distributor{
        {A::Reject, A::Approve}, {A::Invoice}, {A::Invoice}, {A::Dispatch}, {A::Deliver}, {}, {}, {}, {}};
    for (int i = 0; i < statuses.size(); ++i) {
        const QByteArray status = statuses.at(i).toLatin1();
        // On panel 0, confirming receipt of a DELIVERED order is the single action; every other
        // status offers none.
        QTest::newRow(("retailer " + status).constData())
            << 0 << statuses.at(i)
            << (statuses.at(i) == "DELIVERED" ? QList<A>{A::ConfirmReceipt} : QList<A>{});
        QTest::newRow(("distributor " + status).constData()) << 1 << statuses.at(i) << distributor.at(i);
    }
    // Panel 2 offers no actions, even for a pending request.
    QTest::newRow("network panel") << 2 << "PENDING" << QList<A>{};
}

void TestPartnerOrderRules::actions()
{
    QFETCH(int, panel);
    QFETCH(QString, status);
    QFETCH(QList<RequestAction>, actions);
    // QCOMPARE on the lists checks element by element, so the order of the actions matters too.
    QCOMPARE(actionsFor(panel, status), actions);
}

void TestPartnerOrderRules::actionPaths()
{
    // Reject and Approve share the respond endpoint, so the status in the body is what tells them
    // apart.
    QCOMPARE(actionPath(42, RequestAction::Reject), QString("/purchases/b2b-orders/42/respond"));
    QCOMPARE(actionPath(42, RequestAction::Approve), QString("/purchases/b2b-orders/42/respond"));
    QCOMPARE(actionPath(42, RequestAction::Invoice), QString("/purchases/b2b-orders/42/invoice"));
    QCOMPARE(actionPath(42, RequestAction::Dispatch), QString("/purchases/b2b-orders/42/dispatch"));
    QCOMPARE(actionPath(42, RequestAction::Deliver), QString("/purchases/b2b-orders/42/deliver"));
    QCOMPARE(actionPath(42, RequestAction::ConfirmReceipt),
             QString("/purchases/b2b-orders/42/confirm-receipt"));
    // Of the methods, Invoice is checked to post and confirming receipt to put.
    QCOMPARE(actionMethod(RequestAction::Invoice), QByteArray("POST"));
    QCOMPARE(actionMethod(RequestAction::ConfirmReceipt), QByteArray("PUT"));
}

void TestPartnerOrderRules::timeline_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("steps");

    // Every timeline has the same six steps: steps before the current one are done and those after
    // it are ahead.
    QTest::newRow("pending") << "PENDING"
                             << QStringList{"PENDING:current",  "APPROVED:ahead",  "INVOICED:ahead",
                                            "DISPATCHED:ahead", "DELIVERED:ahead", "COMPLETED:ahead"};
    // A partial approval fills the second step under the label PART_APPR instead of APPROVED.
    QTest::newRow("partially approved")
        << "PARTIALLY_APPROVED" << QStringList{"PENDING:done",     "PART_APPR:current", "INVOICED:ahead",
                                               "DISPATCHED:ahead", "DELIVERED:ahead",   "COMPLETED:ahead"};
    QTest::newRow("approved") << "APPROVED"
                              << QStringList{"PENDING:done",     "APPROVED:current", "INVOICED:ahead",
                                             "DISPATCHED:ahead", "DELIVERED:ahead",  "COMPLETED:ahead"};
    QTest::newRow("completed") << "COMPLETED"
                               << QStringList{"PENDING:done",    "APPROVED:done",  "INVOICED:done",
                                              "DISPATCHED:done", "DELIVERED:done", "COMPLETED:current"};
    // A status outside the flow, such as ON_HOLD, is placed as pending.
    QTest::newRow("unknown counts as pending")
        << "ON_HOLD" << QStringList{"PENDING:current",  "APPROVED:ahead",  "INVOICED:ahead",
                                    "DISPATCHED:ahead", "DELIVERED:ahead", "COMPLETED:ahead"};
    // A rejected request yields no steps at all.
    QTest::newRow("rejected shows its band") << "REJECTED" << QStringList{};
}

void TestPartnerOrderRules::timeline()
{
    QFETCH(QString, status);
    QFETCH(QStringList, steps);
    QCOMPARE(stepTexts(timelineSteps(status)), steps);
}

void TestPartnerOrderRules::initialQuantitiesAndMappings()
{
    const QList<QJsonObject> lines{line(1, "  DOLO 650 ", 10, 8), line(2, "Azee", "12"),
                                   line(3, "Zinc", "lots"), line(4, "Dolo 650", 5)};
    QCOMPARE(initialApprovedQuantities(lines), (ApprovedQuantities{{1, 8}, {2, 12}, {3, 0}, {4, 5}}));
    // Read as the decimal the server wrote.
    QCOMPARE(initialApprovedQuantities({line(5, "Zinc", "0.3"), line(6, "Azee", 2.5, 0.1)}),
             (ApprovedQuantities{{5, exact("0.3")}, {6, exact("0.1")}}));
    // The first medicine of the name wins; an unmatched line has none.
    const QList<MedicineItem> medicines{medicine(50, "dolo 650"), medicine(51, "Dolo 650"),
                                        medicine(60, "Azee 500")};
    // Names match ignoring case and surrounding spaces, so "  DOLO 650 " and "Dolo 650" both take
    // 50, the earlier row. Azee does not match "Azee 500".
    QCOMPARE(initialMappings(lines, medicines),
             (LineMappings{{1, 50}, {2, std::nullopt}, {3, std::nullopt}, {4, 50}}));
}

void TestPartnerOrderRules::mappingOptionsNameEachMedicineOnce()
{
    // One row per batch: Shelcal 500 has two.
    const QList<MedicineItem> rows{medicine(80, "Shelcal 500", 20), medicine(81, "Shelcal CT", 0),
                                   medicine(80, "Shelcal 500", 5)};
    QList<qint64> ids;
    for (const MedicineItem &option : mappingOptions(rows))
        ids << option.id;
    // The two rows with id 80 collapse to one option, kept where the id first appears.
    QCOMPARE(ids, (QList<qint64>{80, 81}));
    // The first row stands for its medicine.
    QCOMPARE(mappingOptions(rows).first().stockQty, ExactAmount(20));
    QVERIFY(mappingOptions({}).isEmpty());
}

void TestPartnerOrderRules::unmappedLinesAreNamed()
{
    // The third line has a null id and stays out of the names in every call, whatever the mappings
    // hold.
    const QList<QJsonObject> lines{line(1, "Dolo 650", 10), line(2, "Azee", 4), line(QJsonValue(), "No id", 1)};
    QCOMPARE(unmappedLineNames(lines, {{1, 70}, {2, std::nullopt}}), QStringList{"Azee"});
    // A line the mappings do not know is unmapped as well.
    QCOMPARE(unmappedLineNames(lines, {{1, 70}}), QStringList{"Azee"});
    QCOMPARE(unmappedLineNames(lines, {{1, 70}, {2, 71}}), QStringList{});
    // The names are joined with a comma and a space inside the question.
    QCOMPARE(unmappedLinesQuestion({"Dolo 650", "Azee"}),
             "Not mapped to a medicine of your store: Dolo 650, Azee. Their stock cannot be moved when the "
             "order is invoiced. Approve anyway?");
}

void TestPartnerOrderRules::approveBody_data()
{
    QTest::addColumn<ApprovedQuantities>("approved");
    QTest::addColumn<LineMappings>("mappings");
    QTest::addColumn<QByteArray>("body");

    // The lines are Dolo 650 requesting 10.0 and " azee " requesting the text "4". When every
    // approved figure equals its request the status is APPROVED, otherwise PARTIALLY_APPROVED;
    // lines mapped to nullopt are left out of mappings.
    QTest::newRow("no edits approves")
        << ApprovedQuantities{{1, 10}, {2, 4}} << LineMappings{{1, std::nullopt}, {2, std::nullopt}}
        << QByteArray(R"({"items":[{"approvedQty":10,"id":1},{"approvedQty":4,"id":2}],"mappings":{},)"
                      R"("status":"APPROVED"})");
    QTest::newRow("10 to 6 approves partially")
        << ApprovedQuantities{{1, 6}, {2, 4}} << LineMappings{{1, 70}, {2, std::nullopt}}
        << QByteArray(R"({"items":[{"approvedQty":6,"id":1},{"approvedQty":4,"id":2}],)"
                      R"("mappings":{"Dolo 650":70},"status":"PARTIALLY_APPROVED"})");
    // Mappings are keyed by each line's name as written, spaces and case included. The keys come
    // out sorted, so " azee " precedes "Dolo 650".
    QTest::newRow("cleared field approves 0")
        << ApprovedQuantities{{1, 0}, {2, 4}} << LineMappings{{1, 70}, {2, 71}}
        << QByteArray(R"({"items":[{"approvedQty":0,"id":1},{"approvedQty":4,"id":2}],)"
                      R"("mappings":{" azee ":71,"Dolo 650":70},"status":"PARTIALLY_APPROVED"})");
    // Exact amounts are written without trailing zeros, so 0.30 becomes 0.3. Since 2.5 and 0.3
    // differ from 10 and 4, the approval is partial.
    QTest::newRow("quantities as typed")
        << ApprovedQuantities{{1, exact("2.5")}, {2, exact("0.30")}} << LineMappings{}
        << QByteArray(R"({"items":[{"approvedQty":2.5,"id":1},{"approvedQty":0.3,"id":2}],"mappings":{},)"
                      R"("status":"PARTIALLY_APPROVED"})");
    // 1000000000000000.1 has more significant digits than a double keeps, so the body must carry
    // the exact decimal.
    QTest::newRow("a million and a tenth")
        << ApprovedQuantities{{1, exact("1000000000000000.1")}, {2, exact("1000000")}} << LineMappings{}
        << QByteArray(R"({"items":[{"approvedQty":1000000000000000.1,"id":1},)"
                      R"({"approvedQty":1000000,"id":2}],"mappings":{},"status":"PARTIALLY_APPROVED"})");
}

void TestPartnerOrderRules::approveBody()
{
    QFETCH(ApprovedQuantities, approved);
    QFETCH(LineMappings, mappings);
    QFETCH(QByteArray, body);
    const QList<QJsonObject> lines{line(1, "Dolo 650", 10.0), line(2, " azee ", "4")};
    QCOMPARE(b2b::approveBody(lines, approved, mappings), body);
}

// A request made elsewhere may list two lines under one id: each is answered with its
// own quantity, and untouched they approve in full.
void TestPartnerOrderRules::approveKeepsEachLineUnderOneId()
{
    // Both lines share id 2. The expected body keeps two items in line order with 10 and 4, and
    // since each equals its own request the status stays APPROVED.
    const QList<QJsonObject> lines{line(2, "Dolo 650", 10), line(2, "Azee", "4")};
    QCOMPARE(b2b::approveBody(lines, initialApprovedQuantities(lines), {}),
             QByteArray(R"({"items":[{"approvedQty":10,"id":2},{"approvedQty":4,"id":2}],"mappings":{},)"
                        R"("status":"APPROVED"})"));
}

void TestPartnerOrderRules::negativeQuantities()
{
    // Zero is not negative, while a single figure below zero is enough to count.
    QVERIFY(!hasNegativeQuantity({{1, 0}, {2, 5}}));
    QVERIFY(hasNegativeQuantity({{1, 3}, {2, -1}}));
    // A request made elsewhere may carry a negative approved quantity.
    const ApprovedQuantities taken = initialApprovedQuantities({line(1, "Dolo", 10, -2)});
    QVERIFY(hasNegativeQuantity(taken));
    // A request: only the lines it sends (those with a name) count.
    QVERIFY(!hasNegativeRequest({{{"medicineName", "Dolo"}, {"requestedQty", 0.0}}}));
    QVERIFY(hasNegativeRequest({{{"medicineName", "Dolo"}, {"requestedQty", 5.0}},
                                {{"medicineName", "Azee"}, {"requestedQty", requestedQtyValue("-3")}}}));
    // An unnamed line with −3 is ignored, as it would not be sent.
    QVERIFY(!hasNegativeRequest({{{"medicineName", ""}, {"requestedQty", -3.0}}}));
}

void TestPartnerOrderRules::mappedName()
{
    const QList<MedicineItem> medicines{medicine(5, "Dolo 650"), medicine(6, "Azee")};
    // With no mapping the text is Not Mapped. An id missing from the list still reads Mapped, not
    // a name.
    QCOMPARE(getMappedName(medicines, std::nullopt), QString("Not Mapped"));
    QCOMPARE(getMappedName(medicines, 6), QString("Azee"));
    QCOMPARE(getMappedName(medicines, 99), QString("Mapped"));
}

void TestPartnerOrderRules::integerIds_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::newRow("number") << QJsonValue(42) << std::optional<qint64>(42);
    QTest::newRow("text of digits") << QJsonValue("42") << std::optional<qint64>(42);
    QTest::newRow("fraction") << QJsonValue(4.5) << std::optional<qint64>();
    // Text with anything besides digits is refused, not cut down to its leading 42.
    QTest::newRow("path text") << QJsonValue("42/../../users") << std::optional<qint64>();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << std::optional<qint64>();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<qint64>();
    // 1e300 lies far outside qint64 and is refused.
    QTest::newRow("huge") << QJsonValue(1e300) << std::optional<qint64>();
    // The approve body writes ids as JSON numbers: a text id must come back the same.
    QTest::newRow("text at the exact limit")
        << QJsonValue("9007199254740991") << std::optional<qint64>(9007199254740991);
    QTest::newRow("text at 2^53") << QJsonValue("9007199254740992") << std::optional<qint64>();
    QTest::newRow("text past the exact limit") << QJsonValue("9007199254740993") << std::optional<qint64>();
    // The same bound holds below zero, so the lowest 64-bit value fails even though it fits in
    // qint64.
    QTest::newRow("negative text past the limit")
        << QJsonValue("-9007199254740993") << std::optional<qint64>();
    QTest::newRow("lowest 64-bit text") << QJsonValue("-9223372036854775808") << std::optional<qint64>();
}

void TestPartnerOrderRules::integerIds()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, id);
    QCOMPARE(integerId(value), id);
}

void TestPartnerOrderRules::actionableRequests_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<bool>("actionable");
    const QJsonArray goodLines{line(1, "Dolo", 10)};
    // A request can be acted on when its id is an integer and it has items, each with an id. The
    // text id "x9" fails.
    QTest::newRow("ids everywhere") << QJsonObject{{"id", 9}, {"items", goodLines}} << true;
    QTest::newRow("no request id") << QJsonObject{{"items", goodLines}} << false;
    QTest::newRow("text request id") << QJsonObject{{"id", "x9"}, {"items", goodLines}} << false;
    // One line without an id is enough to make the whole request not actionable.
    QTest::newRow("line without id")
        << QJsonObject{{"id", 9},
                       {"items", QJsonArray{line(1, "Dolo", 10), QJsonObject{{"medicineName", "Azee"}}}}}
        << false;
    QTest::newRow("no items") << QJsonObject{{"id", 9}} << false;
}

void TestPartnerOrderRules::actionableRequests()
{
    QFETCH(QJsonObject, request);
    QFETCH(bool, actionable);
    QCOMPARE(actionableRequest(request), actionable);
}

void TestPartnerOrderRules::quantityTexts()
{
    // A double keeps one decimal, so 10.0 shows as "10.0". Text is shown as given and a missing
    // value as a dash.
    QCOMPARE(quantityText(10.0), QString("10.0"));
    QCOMPARE(quantityText(2.5), QString("2.5"));
    QCOMPARE(quantityText("7"), QString("7"));
    QCOMPARE(quantityText(0.3), QString("0.3"));
    // quantityFigureText prints an exact amount in full, including the final .1 that a double
    // could not hold.
    QCOMPARE(quantityFigureText(exact("1000000000000000.1")), QString("1000000000000000.1"));
    QCOMPARE(quantityText(QJsonValue::Undefined), QString("-"));
}

TESSARO_TEST(TestPartnerOrderRules)
#include "tst_partner_order_rules.moc"
