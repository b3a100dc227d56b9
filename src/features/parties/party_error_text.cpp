/*
 * Turns a failed party operation into one line of text. A write the server may have taken is
 * handed to BookingActions, whose text is returned as it stands. Any other failure is rethrown and
 * sorted by type, and its detail is joined to the prefix.
 */
#include "features/parties/party_error_text.h"

#include <QJsonObject>
#include <QJsonValue>

#include "base/app_error.h"
#include "base/json_read.h"
#include "core/bookings/booking_actions.h"
#include "core/network/api_error.h"

namespace tessaro {

QString partyErrorText(const QString &prefix, std::exception_ptr failure)
{
    // This case returns before the prefix is added, so its text carries no prefix.
    if (std::optional<QString> unconfirmed = BookingActions::unconfirmedText(failure))
        return *unconfirmed;
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &api) {
        const QJsonValue message = api.responseBody().toObject().value(QStringLiteral("message"));
        // A JSON null "message" counts as absent, and the exception's own message is used instead.
        const std::optional<QString> text = message.isNull() ? std::nullopt : json::scalarText(message);
        detail = text ? *text : api.message();
    } catch (const std::exception &other) {
        detail = errorText(other);
    } catch (...) {
        detail = currentExceptionText(failure);
    }
    return prefix + QStringLiteral(": ") + detail;
}

} // namespace tessaro
