/*
 * Puts the server's own message before `told` only for an ApiException with a 2xx status (a
 * missing status reads as 0) and a non-blank message that `told` does not already contain; every
 * other case returns `told` unchanged.
 */
#include "core/network/server_words.h"

#include "core/network/api_error.h"

namespace tessaro::server_words {

QString toldWith(const QString &told, std::exception_ptr failure)
{
    if (!failure)
        return told;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        const int status = error.status().value_or(0);
        const std::optional<QString> said = error.serverMessage();
        if (status < 200 || status > 299 || !said || said->trimmed().isEmpty() || told.contains(*said))
            return told;
        return QStringLiteral("The server said \u201C") + said->trimmed() + QStringLiteral("\u201D. ") + told;
    } catch (...) {
    }
    return told;
}

} // namespace tessaro::server_words
