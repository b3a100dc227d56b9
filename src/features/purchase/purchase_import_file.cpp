/*
 * Reads an import's file whole into memory and turns a failed import's exception into the text the
 * user is shown. readImportFile refuses an oversize, unreadable or empty file with AppError before
 * anything is sent. cleanImportError rethrows the stored exception so that it can choose a message
 * by the exception's type.
 */
#include "features/purchase/purchase_import_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include "base/app_error.h"
#include "base/json_read.h"
#include "core/network/api_error.h"

namespace tessaro {

QByteArray readImportFile(const QString &path)
{
    const QFileInfo info(path);
    // Checked before reading: "All Files" is offered, and a huge file read whole would
    // exhaust the memory.
    if (info.size() > maxImportFileBytes)
        throw AppError(QStringLiteral("The file is larger than 25 MB and cannot be imported."));
    QFile file(path);
    // A path that does not exist passes the size check, since its size reads as 0, and fails here
    // with the file's name and the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(info.fileName(), file.errorString()));
    QByteArray bytes = file.readAll();
    // Said here, before the server would answer with its own words for an empty upload.
    if (bytes.isEmpty())
        throw AppError(
            QStringLiteral("The file %1 is empty: there is nothing to import.").arg(info.fileName()));
    return bytes;
}

QString cleanImportError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        const QJsonObject body = failure.responseBody().toObject();
        for (const QString key : {QStringLiteral("message"), QStringLiteral("error")}) {
            const QJsonValue value = body.value(key);
            // A null or missing value moves on to the next key, so "error" is used only when
            // "message" gives nothing.
            if (failure.hasReply() && !value.isNull() && !value.isUndefined())
                return json::scalarText(value).value_or(QString());
        }
        if (const auto status = failure.status())
            return QStringLiteral("Server responded with status %1").arg(*status);
        return failure.message();
    } catch (const AppError &failure) {
        return failure.message();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace tessaro
