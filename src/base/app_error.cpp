/*
 * Turns any error into text: AppError gives its message, other exceptions give what() read as
 * UTF-8, and anything else rethrown gives "Unknown error".
 */
#include "base/app_error.h"

namespace tessaro {

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const AppError *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

QString currentExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tessaro
