#pragma once

#include <optional>
#include <utility>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "base/typed_number.h"
#include "features/medicine/medicine_item.h"

// What the B2B Smart Orders page decides without a screen: the cells of the request
// table, the lines the low-stock generator proposes, the bodies it sends, the actions
// each side may take on a request and the steps of its timeline. Quantities are exact:
// a typed one is read once, for its check and for what is sent, and every body with a
// quantity is JSON text whose figures are the decimals typed or received (see
// JsonTextWriter), sent as those bytes.
namespace tessaro::b2b {

enum Panel { retailerPanel = 0, distributorPanel = 1, networkPanel = 2 };

inline constexpr qint64 defaultRequestedQty = 10;

// ---- Request table cells ----
QString requestNumberText(const QJsonObject &request);
// The other side of the request: the supplier on the retailer's panel, the retailer on
// the distributor's.
QString partyText(const QJsonObject &request, int panel);
// The store's calendar day of "requestedAt" ("dd-MM-yyyy"); text that is no date as sent.
QString requestedAtText(const QJsonObject &request);
// "requestedAt" in the store's local time, "dd-MM-yyyy HH:mm", for the details.
QString requestedAtDetailText(const QJsonObject &request);
QString remarksText(const QJsonObject &request);
QString statusText(const QJsonObject &request);
// Only a finished request wears the green chip.
bool isCompletedStatus(const QString &status);
// The segment of the network panel, with the number of connection requests waiting.
QString networkSegmentText(qsizetype pendingCount);

// ---- Create dialog ----
// One blank line of a new request.
QJsonObject blankLine();
// What a line holds as "requestedQty" for a typed text: the text as typed, read by
// requestedQtyOf() for both its check and the quantity sent.
QJsonValue requestedQtyValue(const QString &text);
// The one reading of a line's "requestedQty": typed text as readTypedField() reads a
// count (an empty field asks for 1; a refused text says why, as "Qty must be a number:
// ..." or "Qty must be greater than zero"), a number as the decimal it stands for,
// anything else 1.
TypedField requestedQtyOf(const QJsonValue &value);
// Why the first named line's quantity is refused, or none.
std::optional<QString> refusedRequestQtyText(const QList<QJsonObject> &lines);
// The JSON text of "Submit Request", its keys as the line objects hold them and each
// quantity the exact figure requestedQtyOf() reads; or none when nothing may be sent (no
// partner chosen, or every line unnamed). Names are sent as typed; only the remarks are
// trimmed.
std::optional<QByteArray> createRequestBody(std::optional<qint64> partnerId, const QString &remarks,
                                            const QList<QJsonObject> &lines, const QString &idempotencyKey);
// A kept create body with `idempotencyKey` in place of the one it was written with: the
// text's own bytes otherwise, or, for a body kept as an object by an earlier build, that
// object written compactly.
QByteArray keyedRequestBody(const QJsonValue &body, const QString &idempotencyKey);
// A partner as the create dialog lists it: "name (code)".
QString partnerChoiceText(const QJsonObject &partner);
// The lines of a request body (its text, or an object) as the clerk knows them, every
// one: "Dolo 650 × 10.0, Crocin × 5.0". Two requests to one partner differ by them.
QString requestLinesText(const QJsonValue &body);

// ---- Low stock ----
// One line per medicine at or below its reorder level, in list order, asking for twice
// the level less the stock, within 10 to 500.
QList<QJsonObject> lowStockLines(const QList<MedicineItem> &medicines);

// ---- Ids ----
// An id as every feature reads one (serverId); anything else is none, so no other value
// ever reaches a request path or an approve body.
std::optional<qint64> integerId(const QJsonValue &value);
// A request whose id and every line's id are integers may be acted on.
bool actionableRequest(const QJsonObject &request);
QList<QJsonObject> requestLines(const QJsonObject &request);

// ---- Actions ----
enum class RequestAction { Reject, Approve, Invoice, Dispatch, Deliver, ConfirmReceipt };

// The actions the side on `panel` may take on a request in `status`, in button order.
QList<RequestAction> actionsFor(int panel, const QString &status);
QString actionLabel(RequestAction action);
// The start of the notice when an action fails; the server's reason follows it.
QString actionFailureText(RequestAction action);
// A move of request `requestId` as the clerk knows it; an approval also by the quantities
// of `body` (approveBody()'s text, or an object), each line named from the request's
// `lines`: "“Approve / Respond” for request 201: Dolo 650 × 10.0". A kept approval and
// the quantities on screen differ by them.
QString moveText(qint64 requestId, RequestAction action, const QJsonValue &body,
                 const QList<QJsonObject> &lines);
// "PUT" or "POST", and the path under the request's id.
QByteArray actionMethod(RequestAction action);
QString actionPath(qint64 requestId, RequestAction action);

// ---- Timeline ----
enum class StepState { Done, Current, Ahead };
struct TimelineStep
{
    QString label;
    StepState state;
};
inline const QString rejectedText = QStringLiteral("This request was Rejected by the supplier.");
// The current step: the status's place among the six, PARTIALLY_APPROVED as APPROVED,
// anything else as PENDING.
int currentTimelineStep(const QString &status);
// Empty for a rejected request, which shows its red band instead.
QList<TimelineStep> timelineSteps(const QString &status);

// ---- Details dialog ----
// A quantity the server sent (a number or a numeric text), exactly, else none.
std::optional<ExactAmount> numberFromValueText(const QJsonValue &value);
using ApprovedQuantities = QList<std::pair<qint64, ExactAmount>>;
using LineMappings = QList<std::pair<qint64, std::optional<qint64>>>;
// What each line starts with: its approved quantity, else its requested one, else 0.
ApprovedQuantities initialApprovedQuantities(const QList<QJsonObject> &lines);
// Each line's first local medicine of the same name, case and outer blanks aside.
LineMappings initialMappings(const QList<QJsonObject> &lines, const QList<MedicineItem> &medicines);
// The approve body's JSON text; PARTIALLY_APPROVED when any quantity differs from the
// requested one.
QByteArray approveBody(const QList<QJsonObject> &lines, const ApprovedQuantities &approved,
                       const LineMappings &mappings);
bool hasNegativeQuantity(const ApprovedQuantities &approved);
inline const QString negativeQuantityText = QStringLiteral("Approved quantities cannot be negative.");
// Whether a line the request would send asks for less than nothing (the server would
// book goods going back).
bool hasNegativeRequest(const QList<QJsonObject> &lines);
inline const QString negativeRequestText = QStringLiteral("Requested quantities cannot be negative.");
// The one reading of a typed approved quantity, for its check and its value: an empty
// field is 0; a text that is no whole count is 0 with its problem ("Approved quantity
// must be a number: ...", "... must be a whole number: ...", "... cannot be negative").
TypedField typedApprovedQty(const QString &text);
// The problem of the first of the typed texts that typedApprovedQty() refuses, or none.
std::optional<QString> refusedApprovedQtyText(const QStringList &texts);
// The medicines a line may be mapped to from a search's rows (one row per batch): each
// medicine once, at its first row, in the rows' order.
QList<MedicineItem> mappingOptions(const QList<MedicineItem> &rows);
// The names of the lines that approving would send without a medicine of the store.
QStringList unmappedLineNames(const QList<QJsonObject> &lines, const LineMappings &mappings);
// The question asked before approving with those lines unmapped.
QString unmappedLinesQuestion(const QStringList &names);
// What a line's mapping shows on a side that cannot change it.
QString getMappedName(const QList<MedicineItem> &medicines, std::optional<qint64> medicineId);
// A quantity cell of a side that cannot edit it: a number as its exact decimal, a whole
// one as the server's other clients write it ("10.0"); text as it is; "-" when absent.
QString quantityText(const QJsonValue &value);
// A quantity as quantityText() writes a number.
QString quantityFigureText(const ExactAmount &quantity);

} // namespace tessaro::b2b
