#include "features/partner_orders/partner_order_rules.h"

#include <algorithm>

#include <QJsonArray>
#include <QSet>

#include "base/iso_date_time.h"
#include "base/json_read.h"
#include "base/number_text.h"
#include "base/server_id.h"
#include "base/typed_number.h"

namespace tessaro::b2b {

namespace {

const QStringList timelineNames{
    QStringLiteral("PENDING"),    QStringLiteral("APPROVED"),  QStringLiteral("INVOICED"),
    QStringLiteral("DISPATCHED"), QStringLiteral("DELIVERED"), QStringLiteral("COMPLETED"),
};
const QString partiallyApproved = QStringLiteral("PARTIALLY_APPROVED");

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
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

} // namespace

QString requestNumberText(const QJsonObject &request)
{
    return textOf(request, QStringLiteral("requestNumber"));
}

QString partyText(const QJsonObject &request, int panel)
{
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
    return QStringLiteral("Partner Network (%1)").arg(pendingCount);
}

QJsonObject blankLine()
{
    return QJsonObject{{QStringLiteral("medicineName"), QString()},
                       {QStringLiteral("requestedQty"), defaultRequestedQty}};
}

double typedRequestedQty(const QString &text)
{
    return readTypedDecimal(text).value_or(1.0);
}

QJsonValue requestedQtyValue(const QString &text)
{
    if (!text.trimmed().isEmpty() && !readTypedDecimal(text))
        return text;
    return typedRequestedQty(text);
}

std::optional<QString> refusedRequestQtyText(const QList<QJsonObject> &lines)
{
    for (const QJsonObject &line : lines) {
        const QJsonValue qty = line.value(QStringLiteral("requestedQty"));
        if (!textOf(line, QStringLiteral("medicineName")).isEmpty() && qty.isString())
            return typedFigureProblem(QStringLiteral("Qty"), qty.toString());
    }
    return std::nullopt;
}

std::optional<QJsonObject> createRequestBody(std::optional<qint64> partnerId, const QString &remarks,
                                             const QList<QJsonObject> &lines, const QString &idempotencyKey)
{
    if (!partnerId)
        return std::nullopt;
    QJsonArray items;
    for (const QJsonObject &line : lines) {
        // A name of blanks is still a name: the user typed something for that line.
        if (!textOf(line, QStringLiteral("medicineName")).isEmpty())
            items.append(line);
    }
    if (items.isEmpty())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("supplierTenantId"), double(*partnerId)},
                       {QStringLiteral("remarks"), remarks.trimmed()},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("idempotencyKey"), idempotencyKey}};
}

QString partnerChoiceText(const QJsonObject &partner)
{
    const QString name = json::scalarText(partner.value(QStringLiteral("name"))).value_or(QString());
    const QString code = json::scalarText(partner.value(QStringLiteral("code"))).value_or(QString());
    return name + QStringLiteral(" (") + code + QStringLiteral(")");
}

QString requestLinesText(const QJsonObject &body)
{
    QStringList lines;
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
        const QJsonObject line = item.toObject();
        lines << textOf(line, QStringLiteral("medicineName")) + QStringLiteral(" \u00D7 ")
                     + quantityText(line.value(QStringLiteral("requestedQty")));
    }
    return lines.join(QStringLiteral(", "));
}

QList<QJsonObject> lowStockLines(const QList<MedicineItem> &medicines)
{
    QList<QJsonObject> lines;
    for (const MedicineItem &medicine : medicines) {
        const double level = double(medicine.reorderLevel);
        if (medicine.stockQty > level)
            continue;
        const double wanted = std::clamp(2 * level - medicine.stockQty, 10.0, 500.0);
        lines.append(QJsonObject{{QStringLiteral("medicineId"), double(medicine.id)},
                                 {QStringLiteral("medicineName"), medicine.medicineName},
                                 {QStringLiteral("requestedQty"), wanted}});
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

QString moveText(qint64 requestId, RequestAction action, const QJsonObject &body,
                 const QList<QJsonObject> &lines)
{
    const QString move = QStringLiteral("\u201C") + actionLabel(action)
                         + QStringLiteral("\u201D for request ") + QString::number(requestId);
    if (action != RequestAction::Approve)
        return move;
    QStringList approved;
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
        const QJsonObject entry = item.toObject();
        const std::optional<qint64> id = integerId(entry.value(QStringLiteral("id")));
        QString name;
        for (const QJsonObject &line : lines) {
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
    return action == RequestAction::Invoice ? QByteArrayLiteral("POST") : QByteArrayLiteral("PUT");
}

QString actionPath(qint64 requestId, RequestAction action)
{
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
        if (i == 1 && status == partiallyApproved)
            label = QStringLiteral("PART_APPR");
        const StepState state = i < current    ? StepState::Done
                                : i == current ? StepState::Current
                                               : StepState::Ahead;
        steps.append({label, state});
    }
    return steps;
}

std::optional<double> numberFromValueText(const QJsonValue &value)
{
    if (value.isDouble())
        return json::lenientNumber(value);
    if (value.isString())
        return json::parseNumber(value.toString());
    return std::nullopt;
}

ApprovedQuantities initialApprovedQuantities(const QList<QJsonObject> &lines)
{
    ApprovedQuantities approved;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        if (!id)
            continue;
        std::optional<double> qty = numberFromValueText(line.value(QStringLiteral("approvedQty")));
        if (!qty)
            qty = numberFromValueText(line.value(QStringLiteral("requestedQty")));
        approved.append({*id, qty.value_or(0.0)});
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

QJsonObject approveBody(const QList<QJsonObject> &lines, const ApprovedQuantities &approved,
                        const LineMappings &mappings)
{
    bool partial = false;
    QJsonArray items;
    QJsonObject mapped;
    for (const QJsonObject &line : lines) {
        const std::optional<qint64> id = integerId(line.value(QStringLiteral("id")));
        if (!id)
            continue;
        const double requested =
            numberFromValueText(line.value(QStringLiteral("requestedQty"))).value_or(0.0);
        double qty = 0;
        for (const auto &[lineId, value] : approved) {
            if (lineId == *id)
                qty = value;
        }
        if (qty != requested)
            partial = true;
        items.append(QJsonObject{{QStringLiteral("id"), double(*id)}, {QStringLiteral("approvedQty"), qty}});
        for (const auto &[lineId, medicineId] : mappings) {
            // Two lines of one name: the later line's choice stands.
            if (lineId == *id && medicineId)
                mapped.insert(textOf(line, QStringLiteral("medicineName")), double(*medicineId));
        }
    }
    return QJsonObject{
        {QStringLiteral("status"), partial ? partiallyApproved : QStringLiteral("APPROVED")},
        {QStringLiteral("items"), items},
        {QStringLiteral("mappings"), mapped},
    };
}

bool hasNegativeQuantity(const ApprovedQuantities &approved)
{
    return std::any_of(approved.begin(), approved.end(), [](const auto &entry) { return entry.second < 0; });
}

bool hasNegativeRequest(const QList<QJsonObject> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QJsonObject &line) {
        return !textOf(line, QStringLiteral("medicineName")).isEmpty()
               && line.value(QStringLiteral("requestedQty")).toDouble() < 0;
    });
}

double typedApprovedQty(const QString &text)
{
    return readTypedDecimal(text).value_or(0.0);
}

std::optional<QString> refusedApprovedQtyText(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (auto problem = typedFigureProblem(QStringLiteral("Approved quantity"), text))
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
    return QStringLiteral("Mapped");
}

QString quantityText(const QJsonValue &value)
{
    if (value.isDouble())
        return numberText(value.toDouble());
    if (value.isString())
        return value.toString();
    return QStringLiteral("-");
}

} // namespace tessaro::b2b
