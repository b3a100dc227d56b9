/*
 * Holds the rules of B2B partner orders as free functions. They read request fields for display
 * and build the JSON body that creates a purchase request, then put the idempotency key into a
 * stored body. They choose which actions each panel offers for a status, together with each
 * action's label, HTTP method and path, and derive the six-step timeline. For approval they seed
 * per-line quantities and medicine mappings, check them, and write the approval body. Bodies with
 * quantities are written through JsonTextWriter figures taken from ExactAmount, not through a
 * double.
 */
#include "features/partner_orders/partner_order_rules.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/json_text_writer.h"
#include "base/server_id.h"
#include "base/typed_figure_bound.h"

namespace tessaro::b2b {

namespace {

// The six timeline steps in order; a status's index here is its step number, e.g. INVOICED is 2.
const QStringList timelineNames{
    QStringLiteral("PENDING"),    QStringLiteral("APPROVED"),  QStringLiteral("INVOICED"),
    QStringLiteral("DISPATCHED"), QStringLiteral("DELIVERED"), QStringLiteral("COMPLETED"),
};
// Counts as step 1 on the timeline and is offered the invoice action, like APPROVED.
const QString partiallyApproved = QStringLiteral("PARTIALLY_APPROVED");

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Non-string values, numbers included, read as empty text.
    return value.isString() ? value.toString() : QString();
}

QString nameOf(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue party = object.value(key);
    if (!party.isObject())
        return fallback;
    const QJsonValue name = party.toObject().value(QStringLiteral("name"));
    return name.isString() ? name.toString() : fallback;
}

// A value in compact JSON text, as QJsonDocument writes it inside an object.
QByteArray compactText(const QJsonValue &value)
{
    // The value is wrapped in a one-element array and the brackets are cut off: the string a"b
    // becomes ["a\"b"] and then "a\"b", ready to be written raw after a key.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A body kept or built as JSON text, or an object, as an object to name its lines by.
// Only what the clerk reads comes from it; what is sent is the text itself.
QJsonObject bodyObject(const QJsonValue &body)
{
    if (body.isString())
        return QJsonDocument::fromJson(body.toString().toUtf8()).object();
    return body.toObject();
}

// How a body written with an empty key begins, because createRequestBody writes idempotencyKey as
// the first key.
const QByteArray unkeyedStart = QByteArrayLiteral("{\"idempotencyKey\":\"\"");

} // namespace

QString requestNumberText(const QJsonObject &request)
{
    return textOf(request, QStringLiteral("requestNumber"));
}

QString partyText(const QJsonObject &request, int panel)
{
    // The distributor panel names the retailer who ordered; every other panel names the supplier.
    if (panel == distributorPanel)
        return nameOf(request, QStringLiteral("retailer"), QStringLiteral("Retailer"));
    return nameOf(request, QStringLiteral("supplier"), QStringLiteral("Supplier"));
}

QString requestedAtText(const QJsonObject &request)
{
    return serverDateText(textOf(request, QStringLiteral("requestedAt")));
}

QString requestedAtDetailText(const QJsonObject &request)
{
    return serverDateTimeText(textOf(request, QStringLiteral("requestedAt")));
}

QString remarksText(const QJsonObject &request)
{
    const QJsonValue remarks = request.value(QStringLiteral("remarks"));
    // A missing or non-string remark shows as "-".
    return remarks.isString() ? remarks.toString() : QStringLiteral("-");
}

QString statusText(const QJsonObject &request)
{
    return textOf(request, QStringLiteral("status"));
}

bool isCompletedStatus(const QString &status)
{
    return status == QLatin1String("COMPLETED");
}

QString networkSegmentText(qsizetype pendingCount)
{
    if (pendingCount == 0)
        return QStringLiteral("Partner Network");
    // e.g. 3 pending requests give "Partner Network (3)".
    return QStringLiteral("Partner Network (%1)").arg(pendingCount);
}

QJsonObject blankLine()
{
    // A new line has no name, so createRequestBody and the quantity checks skip it until a name is
    // typed.
    return QJsonObject{{QStringLiteral("medicineName"), QString()},
                       {QStringLiteral("requestedQty"), defaultRequestedQty}};
}

QJsonValue requestedQtyValue(const QString &text)
{
    // Typed text is kept as a string so requestedQtyOf reads its exact figure rather than a
    // double's.
    return text;
}

TypedField requestedQtyOf(const QJsonValue &value)
{
    // Blank text counts as a quantity of 1, with no problem.
    if (value.isString()) {
        if (value.toString().trimmed().isEmpty())
            return {ExactAmount(1), std::nullopt};
        // A request is for whole units, and for something.
        const QString label = QStringLiteral("Qty");
        // A negative figure keeps its value: the request's own check names it.
        TypedField read = readTypedField(label, value.toString(), TypedKind::Figure);
        // A positive fraction such as "2.5" is read again as a count, and that reading, problem
        // and all, is returned. A whole or negative figure keeps the first reading.
        if (!read.problem && read.value.sign() > 0 && !read.value.isWhole())
            read = readTypedField(label, value.toString(), TypedKind::Count);
        // "0" reads cleanly as a figure but requests nothing, so it is given a problem here.
        if (!read.problem && read.value.isZero())
            read.problem = nothingTypedProblem(label);
        return read;
    }
    // A JSON number is taken exactly; any other type, null included, counts as 1.
    if (const std::optional<ExactAmount> number = value.isDouble() ? json::lenientExact(value) : std::nullopt)
        return {*number, std::nullopt};
    return {ExactAmount(1), std::nullopt};
}

std::optional<QString> refusedRequestQtyText(const QList<QJsonObject> &lines)
{
    for (const QJsonObject &line : lines) {
        // Lines with no name are not sent, so their quantities are not checked.
        if (textOf(line, QStringLiteral("medicineName")).isEmpty())
            continue;
        // Only the first problem found, in line order, is returned.
        if (auto problem = requestedQtyOf(line.value(QStringLiteral("requestedQty"))).problem)
            return problem;
    }
    return std::nullopt;
}

std::optional<QByteArray> createRequestBody(std::optional<qint64> partnerId, const QString &remarks,
                                            const QList<QJsonObject> &lines, const QString &idempotencyKey)
{
    // With no partner, or (below) no named line, there is no body.
    if (!partnerId)
        return std::nullopt;
    const QString quantityKey = QStringLiteral("requestedQty");
    // Top-level keys are written in alphabetical order, with idempotencyKey first so
    // keyedRequestBody can find it at the start of the text.
    JsonTextWriter writer(256);
    writer.beginObject();
    writer.key(QLatin1StringView("idempotencyKey"));
    writer.value(QStringView(idempotencyKey));
    writer.key(QLatin1StringView("items"));
    writer.beginArray();
    bool anyLine = false;
    for (const QJsonObject &line : lines) {
        // A name of blanks is still a name: the user typed something for that line.
        if (textOf(line, QStringLiteral("medicineName")).isEmpty())
            continue;
        anyLine = true;
        writer.beginObject();
        // A line's members go out in QJsonObject's key order. Only requestedQty is rewritten, as
        // the exact figure requestedQtyOf reads; other members are copied as compact JSON.
        for (auto member = line.constBegin(); member != line.constEnd(); ++member) {
            writer.key(QStringView(member.key()));
            if (member.key() == quantityKey)
                writer.figure(requestedQtyOf(member.value()).value);
            else
                writer.rawValue(compactText(member.value()));
        }
        writer.endObject();
    }
    if (!anyLine)
        return std::nullopt;
    writer.endArray();
    writer.key(QLatin1StringView("remarks"));
    // Remarks lose leading and trailing blanks.
    writer.value(QStringView(remarks.trimmed()));
    writer.key(QLatin1StringView("supplierTenantId"));
    writer.whole(*partnerId);
    writer.endObject();
    return writer.take();
}

QByteArray keyedRequestBody(const QJsonValue &body, const QString &idempotencyKey)
{
    if (!body.isString()) {
        // An object body gets the key inserted and is serialised again by QJsonDocument, all its
        // members included.
        QJsonObject keyed = body.toObject();
        keyed.insert(QStringLiteral("idempotencyKey"), idempotencyKey);
        return QJsonDocument(keyed).toJson(QJsonDocument::Compact);
    }
    // Text that does not start with the unkeyed prefix, such as a body already carrying a key, is
    // returned as it is.
    const QByteArray text = body.toString().toUtf8();
    // The key comes first of the keys; the figures after it stay the bytes written.
    if (!text.startsWith(unkeyedStart))
        return text;
    JsonTextWriter writer;
    writer.beginObject();
    writer.key(QLatin1StringView("idempotencyKey"));
    writer.value(QStringView(idempotencyKey));
    // The writer's output holds the opening brace and the key pair. The stored text after the
    // prefix, starting at the comma before "items", supplies the remaining members and the closing
    // brace.
    return writer.take() + text.mid(unkeyedStart.size());
}

QString partnerChoiceText(const QJsonObject &partner)
{
    const QString name = json::scalarText(partner.value(QStringLiteral("name"))).value_or(QString());
    const QString code = json::scalarText(partner.value(QStringLiteral("code"))).value_or(QString());
    // A missing name or code shows as empty text on its side of the parentheses.
    return name + QStringLiteral(" (") + code + QStringLiteral(")");
}

QString requestLinesText(const QJsonValue &body)
{
    QStringList lines;
    for (const QJsonValue &item : bodyObject(body).value(QStringLiteral("items")).toArray()) {
        const QJsonObject line = item.toObject();
        // Each item reads as "name × quantity", e.g. a JSON number 20 shows as "× 20.0".
        lines << textOf(line, QStringLiteral("medicineName")) + QStringLiteral(" \u00D7 ")
                     + quantityText(line.value(QStringLiteral("requestedQty")));
    }
    return lines.join(QStringLiteral(", "));
}

QList<QJsonObject> lowStockLines(const QList<MedicineItem> &medicines)
{
    QList<QJsonObject> lines;
    for (const MedicineItem &medicine : medicines) {
        const ExactAmount level(medicine.reorderLevel);
        const ExactAmount &stock = medicine.stockQty;
        // Only medicines at or below their reorder level are proposed.
        if (stock > level)
            continue;
        // The quantity is twice the level minus the stock, kept between 10 and 500. Level 20 and
        // stock 5 give 35. Level 3 and stock 1 give 5, raised to 10. Level 400 and stock 0 give
        // 800, cut to 500.
        const ExactAmount wanted = clamp(ExactAmount(2) * level - stock, ExactAmount(10), ExactAmount(500));
        // A whole quantity as the number it is; one with a fraction (a stock of loose
        // tablets) as the text a clerk would type for it, which a double would not hold
        // exactly. requestedQtyOf() reads either exactly.
        const QJsonValue quantity =
            wanted.isWhole() ? QJsonValue(wanted.roundedWhole()) : QJsonValue(wanted.decimalText(20));
        lines.append(QJsonObject{{QStringLiteral("medicineId"), medicine.id},
                                 {QStringLiteral("medicineName"), medicine.medicineName},
                                 {QStringLiteral("requestedQty"), quantity}});
    }
    return lines;
}

std::optional<qint64> integerId(const QJsonValue &value)
{
    return serverId(value);
}

QList<QJsonObject> requestLines(const QJsonObject &request)
{
    QList<QJsonObject> lines;
    for (const QJsonValue &item : request.value(QStringLiteral("items")).toArray())
        lines.append(item.toObject());
    return lines;
}

bool actionableRequest(const QJsonObject &request)
{
    // The request needs an integer id and an items array in which every entry is an object with an
    // integer id; an empty items array passes.
    if (!integerId(request.value(QStringLiteral("id"))))
        return false;
    if (!request.value(QStringLiteral("items")).isArray())
        return false;
    for (const QJsonValue &item : request.value(QStringLiteral("items")).toArray()) {
        if (!item.isObject() || !integerId(item.toObject().value(QStringLiteral("id"))))
            return false;
    }
    return true;
}

QList<RequestAction> actionsFor(int panel, const QString &status)
{
    // Distributor moves: PENDING can be rejected or approved, an approved or partly approved order
    // invoiced, INVOICED dispatched and DISPATCHED delivered. The retailer only confirms receipt
    // of a DELIVERED order. Any other status or panel gets no actions.
    if (panel == distributorPanel) {
        if (status == QLatin1String("PENDING"))
            return {RequestAction::Reject, RequestAction::Approve};
        if (status == QLatin1String("APPROVED") || status == partiallyApproved)
            return {RequestAction::Invoice};
        if (status == QLatin1String("INVOICED"))
            return {RequestAction::Dispatch};
        if (status == QLatin1String("DISPATCHED"))
            return {RequestAction::Deliver};
        return {};
    }
    if (panel == retailerPanel && status == QLatin1String("DELIVERED"))
        return {RequestAction::ConfirmReceipt};
    return {};
}

QString actionLabel(RequestAction action)
{
    switch (action) {
    case RequestAction::Reject:
        return QStringLiteral("Reject Order");
    case RequestAction::Approve:
        return QStringLiteral("Approve / Respond");
    case RequestAction::Invoice:
        return QStringLiteral("Generate B2B Invoice");
    case RequestAction::Dispatch:
        return QStringLiteral("Mark as Dispatched");
    case RequestAction::Deliver:
        return QStringLiteral("Mark as Delivered");
    case RequestAction::ConfirmReceipt:
        return QStringLiteral("Confirm Receipt & Auto Stock Entry");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString actionFailureText(RequestAction action)
{
    switch (action) {
    case RequestAction::Reject:
        return QStringLiteral("Failed to reject the order: ");
    case RequestAction::Approve:
        return QStringLiteral("Failed to approve the order: ");
    case RequestAction::Invoice:
        return QStringLiteral("Failed to generate the invoice: ");
    case RequestAction::Dispatch:
        return QStringLiteral("Failed to mark as dispatched: ");
    case RequestAction::Deliver:
        return QStringLiteral("Failed to mark as delivered: ");
    case RequestAction::ConfirmReceipt:
        return QStringLiteral("Failed to confirm receipt: ");
    }
    return QStringLiteral("Failed: ");
}

QString moveText(qint64 requestId, RequestAction action, const QJsonValue &body,
                 const QList<QJsonObject> &lines)
{
    const QString move = QStringLiteral("\u201C") + actionLabel(action)
                         + QStringLiteral("\u201D for request ") + QString::number(requestId);
    // Only an approval lists its lines, e.g. “Approve / Respond” for request 42: Aspirin × 5.0.
    if (action != RequestAction::Approve)
        return move;
    QStringList approved;
    for (const QJsonValue &item : bodyObject(body).value(QStringLiteral("items")).toArray()) {
        const QJsonObject entry = item.toObject();
        const std::optional<qint64> id = integerId(entry.value(QStringLiteral("id")));
        QString name;
        for (const QJsonObject &line : lines) {
            // There is no break, so with two lines under one id the later line's name is used. An
            // item with no matching line shows an empty name.
            if (id && integerId(line.value(QStringLiteral("id"))) == id)
                name = textOf(line, QStringLiteral("medicineName"));
        }
        approved << name + QStringLiteral(" \u00D7 ")
                        + quantityText(entry.value(QStringLiteral("approvedQty")));
    }
    return approved.isEmpty() ? move : move + QStringLiteral(": ") + approved.join(QStringLiteral(", "));
}

QByteArray actionMethod(RequestAction action)
{
    // Only invoicing posts; every other action is a PUT.
    return action == RequestAction::Invoice ? QByteArrayLiteral("POST") : QByteArrayLiteral("PUT");
}

QString actionPath(qint64 requestId, RequestAction action)
{
    // The table is indexed by int(action), so its entries must follow RequestAction's enumerator
    // order; the first two both map to respond. A request 42 being invoiced gives
    // /purchases/b2b-orders/42/invoice.
    static const char *const tails[] = {"respond",  "respond", "invoice",
                                        "dispatch", "deliver", "confirm-receipt"};
    return QStringLiteral("/purchases/b2b-orders/%1/%2")
        .arg(requestId)
        .arg(QLatin1String(tails[int(action)]));
}

int currentTimelineStep(const QString &status)
{
    if (status == partiallyApproved)
        return 1;
    // An unknown status has index -1, raised to 0, so it shows PENDING as current.
    return std::max(0, int(timelineNames.indexOf(status)));
}

QList<TimelineStep> timelineSteps(const QString &status)
{
    if (status == QLatin1String("REJECTED"))
        return {};
    const int current = currentTimelineStep(status);
    QList<TimelineStep> steps;
    for (int i = 0; i < timelineNames.size(); ++i) {
        QString label = timelineNames.at(i);
        // A partial approval takes the APPROVED slot under a shorter label.
        if (i == 1 && status == partiallyApproved)
            label = QStringLiteral("PART_APPR");
        // Steps before the current one are done. DISPATCHED (3) gives three done, one current and
        // two ahead; COMPLETED leaves its last step current, not done.
        const StepState state = i < current    ? StepState::Done
                                : i == current ? StepState::Current
                                               : StepState::Ahead;
        steps.append({label, state});
    }
    return steps;
}

std::optional<ExactAmount> numberFromValueText(const QJsonValue &value)
{
    return json::lenientExact(value);
}

ApprovedQuantities initialApprovedQuantities(const QList<QJsonObject> &lines)
{
    ApprovedQuantities approved;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        // Lines without an integer id are skipped here, in initialMappings and in approveBody
        // alike, so entries line up with the id-bearing lines in order.
        if (!id)
            continue;
        // A figure no clerk could type (more whole digits than a quantity has) is no
        // quantity to approve: written back, it would reach a JSON reader as infinity.
        const auto quantityOf = [&line](const QString &key) -> std::optional<ExactAmount> {
            const std::optional<ExactAmount> figure = numberFromValueText(line.value(key));
            if (figure && figure->abs() >= tooLargeFigure())
                return std::nullopt;
            return figure;
        };
        std::optional<ExactAmount> qty = quantityOf(QStringLiteral("approvedQty"));
        // An approvedQty already on the line wins. Without one, or when it is too large, the
        // requested quantity is used, and without either a default ExactAmount.
        if (!qty)
            qty = quantityOf(QStringLiteral("requestedQty"));
        approved.append({*id, qty.value_or(ExactAmount())});
    }
    return approved;
}

LineMappings initialMappings(const QList<QJsonObject> &lines, const QList<MedicineItem> &medicines)
{
    LineMappings mappings;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        if (!id)
            continue;
        // Names compare trimmed and case-insensitive, so " aspirin " matches "Aspirin". The first
        // medicine in list order wins.
        const QString wanted = textOf(line, QStringLiteral("medicineName")).trimmed().toLower();
        std::optional<qint64> match;
        for (const MedicineItem &medicine : medicines) {
            if (medicine.medicineName.trimmed().toLower() == wanted) {
                match = medicine.id;
                break;
            }
        }
        mappings.append({*id, match});
    }
    return mappings;
}

QList<MedicineItem> mappingOptions(const QList<MedicineItem> &rows)
{
    QList<MedicineItem> options;
    QSet<qint64> seen;
    for (const MedicineItem &row : rows) {
        // The first row for each id is kept, in list order.
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            options.append(row);
        }
    }
    return options;
}

QStringList unmappedLineNames(const QList<QJsonObject> &lines, const LineMappings &mappings)
{
    QStringList names;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        if (!id)
            continue;
        // A line is unmapped when no mapping entry for its id carries a medicine.
        const bool mapped = std::any_of(mappings.begin(), mappings.end(), [&](const auto &entry) {
            return entry.first == *id && entry.second.has_value();
        });
        if (!mapped)
            names.append(textOf(line, QStringLiteral("medicineName")));
    }
    return names;
}

QString unmappedLinesQuestion(const QStringList &names)
{
    return QStringLiteral("Not mapped to a medicine of your store: %1. Their stock cannot be moved when "
                          "the order is invoiced. Approve anyway?")
        .arg(names.join(QStringLiteral(", ")));
}

QByteArray approveBody(const QList<QJsonObject> &lines, const ApprovedQuantities &approved,
                       const LineMappings &mappings)
{
    bool partial = false;
    JsonTextWriter writer(128);
    writer.beginObject();
    writer.key(QLatin1StringView("items"));
    writer.beginArray();
    QJsonObject mapped;
    // Position among the id-bearing lines, matched against the order of approved.
    qsizetype answered = 0;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        if (!id)
            continue;
        const ExactAmount requested =
            numberFromValueText(line.value(QStringLiteral("requestedQty"))).value_or(ExactAmount());
        ExactAmount qty;
        // The quantities stand in the lines' order; two lines under one id each keep
        // their own.
        if (answered < approved.size() && approved.at(answered).first == *id) {
            qty = approved.at(answered).second;
        } else {
            for (const auto &[lineId, value] : approved) {
                if (lineId == *id)
                    qty = value;
            }
        }
        ++answered;
        // Any line whose quantity differs from its request makes the whole approval partial.
        if (qty != requested)
            partial = true;
        writer.beginObject();
        writer.key(QLatin1StringView("approvedQty"));
        writer.figure(qty);
        writer.key(QLatin1StringView("id"));
        writer.whole(*id);
        writer.endObject();
        for (const auto &[lineId, medicineId] : mappings) {
            // Two lines of one name: the later line's choice stands.
            if (lineId == *id && medicineId)
                mapped.insert(textOf(line, QStringLiteral("medicineName")), *medicineId);
        }
    }
    writer.endArray();
    writer.key(QLatin1StringView("mappings"));
    // A JSON object of medicine name to medicine id, written as {} when nothing is mapped.
    writer.rawValue(compactText(mapped));
    writer.key(QLatin1StringView("status"));
    writer.value(partial ? QStringView(partiallyApproved) : QStringView(u"APPROVED"));
    writer.endObject();
    return writer.take();
}

bool hasNegativeQuantity(const ApprovedQuantities &approved)
{
    // True when any approved quantity is below zero.
    return std::any_of(approved.begin(), approved.end(),
                       [](const auto &entry) { return entry.second.sign() < 0; });
}

bool hasNegativeRequest(const QList<QJsonObject> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QJsonObject &line) {
        // Only named lines count, as in the other request checks.
        return !textOf(line, QStringLiteral("medicineName")).isEmpty()
               && requestedQtyOf(line.value(QStringLiteral("requestedQty"))).value.sign() < 0;
    });
}

TypedField typedApprovedQty(const QString &text)
{
    // Approved quantities are read as counts, not as free figures.
    return readTypedField(QStringLiteral("Approved quantity"), text, TypedKind::Count);
}

std::optional<QString> refusedApprovedQtyText(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (auto problem = typedApprovedQty(text).problem)
            return problem;
    }
    return std::nullopt;
}

QString getMappedName(const QList<MedicineItem> &medicines, std::optional<qint64> medicineId)
{
    if (!medicineId)
        return QStringLiteral("Not Mapped");
    for (const MedicineItem &medicine : medicines) {
        if (medicine.id == *medicineId)
            return medicine.medicineName;
    }
    // An id that matches no medicine in the given list still shows as mapped.
    return QStringLiteral("Mapped");
}

QString quantityText(const QJsonValue &value)
{
    // A number shows through quantityFigureText (5 as "5.0", 2.5 as "2.5"), a string as typed,
    // anything else as "-".
    if (value.isDouble()) {
        const std::optional<ExactAmount> quantity = json::lenientExact(value);
        return quantity ? quantityFigureText(*quantity) : QStringLiteral("-");
    }
    if (value.isString())
        return value.toString();
    return QStringLiteral("-");
}

QString quantityFigureText(const ExactAmount &quantity)
{
    const QString digits = quantity.decimalText(20);
    // Whole quantities get ".0" appended, so 12 reads "12.0".
    return quantity.isWhole() ? digits + QStringLiteral(".0") : digits;
}

} // namespace tessaro::b2b
