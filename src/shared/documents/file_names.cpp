#include "shared/documents/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/owner_only_file.h"

namespace tessaro::documents {

namespace {

// Invoices, ledgers and reports name customers and their figures: what the client
// saves is its user's alone, whatever the umask.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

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

// Windows drops trailing dots and blanks, which would silently change the name.
void replaceTrailingDotsAndBlanks(QString &name)
{
    for (qsizetype i = name.size() - 1;
         i >= 0 && (name.at(i) == QLatin1Char('.') || name.at(i) == QLatin1Char(' ')); --i)
        name[i] = QLatin1Char('_');
}

// The name's stem and its extension (".pdf"), the extension empty when there is none.
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// "bill (2).pdf" for the second file of the name "bill.pdf", kept within the cap of
// safeFileName by shortening the stem, never the number.
QString numberedName(const QString &safeName, int number)
{
    const auto [stem, extension] = splitExtension(safeName);
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    constexpr int maxLength = 120;
    QString shortened = leftWhole(stem, qMax<qsizetype>(1, maxLength - suffix.size() - extension.size()));
    return shortened + suffix + extension;
}

// Takes the name `path` for a new file: true only when no file of that name existed.
// Creating it exclusively leaves no moment in which another writer could take it too.
bool claimName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return false;
    file.close();
    return true;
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

    replaceTrailingDotsAndBlanks(result);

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
        // The cut may end the name in a dot or blank again.
        replaceTrailingDotsAndBlanks(result);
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
    const QString safeName = safeFileName(fileName);
    // Two suppliers' bills may carry the same number: an existing file is never
    // replaced, the new one takes the next free "name (n).ext".
    constexpr int maxNumber = 9999;
    QString path;
    for (int number = 1; number <= maxNumber && path.isEmpty(); ++number) {
        const QString candidate =
            dir.absoluteFilePath(number == 1 ? safeName : numberedName(safeName, number));
        // The sanitised name has no separator, so this holds; checked anyway because a
        // path outside the folder must never be written.
        if (QFileInfo(candidate).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
            return {QString(), QStringLiteral("Refused to write outside the Downloads directory")};
        if (claimName(candidate))
            path = candidate;
        else if (!QFileInfo::exists(candidate))
            return {QString(), QStringLiteral("Could not create a file in the Downloads directory")};
    }
    if (path.isEmpty())
        return {QString(), QStringLiteral("Too many files of this name in the Downloads directory")};
    // The claimed, still empty file is replaced only once the content is complete.
    const FileWrite written = writeOwnerOnlyFile(path, bytes);
    if (!written.ok()) {
        QFile::remove(path);
        return {QString(), written.error};
    }
    return {QDir::toNativeSeparators(path), QString()};
}

} // namespace tessaro::documents
