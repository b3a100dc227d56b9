#include "shared/documents/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessaro::documents {

namespace {

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)
           || forbidden.contains(c);
}

// The first `count` characters, one fewer when that would split a surrogate pair.
QString leftWhole(const QString &text, qsizetype count)
{
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QString safeFileName(const QString &name, int maxLength)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name)
        result += isForbidden(c) ? QLatin1Char('_') : c;

    if (result.isEmpty() || result == QLatin1String(".") || result == QLatin1String(".."))
        return QStringLiteral("_");

    // Windows drops trailing dots and blanks, which would silently change the name.
    for (qsizetype i = result.size() - 1;
         i >= 0 && (result.at(i) == QLatin1Char('.') || result.at(i) == QLatin1Char(' ')); --i)
        result[i] = QLatin1Char('_');

    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(result).hasMatch())
        result.prepend(QLatin1Char('_'));

    maxLength = qMax(1, maxLength);
    if (result.size() > maxLength) {
        const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
        const qsizetype extensionLength = dot > 0 ? result.size() - dot : 0;
        const bool keepExtension =
            extensionLength > 0 && extensionLength <= 10 && extensionLength < maxLength;
        const QString extension = keepExtension ? result.mid(dot) : QString();
        result = leftWhole(result, maxLength - extension.size()) + extension;
    }
    return result;
}

QString downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

SavedFile saveToDownloads(const QString &fileName, const QByteArray &bytes)
{
    const QString folder = downloadsFolder();
    if (folder.isEmpty())
        return {QString(), QStringLiteral("Could not access system Downloads directory")};
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(safeFileName(fileName));
    // The sanitised name has no separator, so this holds; checked anyway because a
    // path outside the folder must never be written.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
        return {QString(), QStringLiteral("Refused to write outside the Downloads directory")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {QString(), file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.commit())
        return {QString(), file.errorString()};
    return {QDir::toNativeSeparators(path), QString()};
}

} // namespace tessaro::documents
