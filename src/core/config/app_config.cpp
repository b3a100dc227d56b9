/*
 * Holds the parsed KEY=VALUE configuration in one process-wide optional map, which loadFromText
 * replaces and reset empties. load reads a file and passes its UTF-8 text to loadFromText, which
 * refuses blank text before parsing, so a refused load keeps whatever was loaded earlier. The
 * getters go through valueOr, which throws until something is loaded and otherwise falls back to a
 * built-in localhost address for an absent key.
 */
#include "core/config/app_config.h"

#include <QFile>

#include "base/app_error.h"

namespace tessaro {

namespace {

std::optional<QHash<QString, QString>> &loadedValues()
{
    // Empty means nothing is loaded yet, which valueOr turns into an error rather than silently
    // using defaults.
    static std::optional<QHash<QString, QString>> values;
    return values;
}

// KEY=VALUE per line. Blank lines and lines starting with "#" are skipped, blanks
// around key and value are dropped, and one pair of matching quotes around the value
// is removed. A key given twice keeps its last value.
QHash<QString, QString> parseEnv(const QString &text)
{
    QHash<QString, QString> values;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto equals = line.indexOf(QLatin1Char('='));
        // A line with no "=" (index -1) or starting with "=" (index 0, an empty key) is skipped.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // "abc" in double quotes becomes abc, while a value opened with one quote kind and closed
        // with the other keeps both, and a lone quote (size 1) is left as is.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        values.insert(key, value);
    }
    return values;
}

} // namespace

void AppConfig::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw AppError(QStringLiteral("Configuration file \"%1\" not found").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Configuration file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    loadFromText(QString::fromUtf8(file.readAll()), path);
}

void AppConfig::loadFromText(const QString &text, const QString &origin)
{
    if (text.trimmed().isEmpty())
        throw AppError(QStringLiteral("Configuration file \"%1\" is empty").arg(origin));
    // Assigned only after the blank check, so a refused text leaves the previous values in place.
    loadedValues() = parseEnv(text);
}

void AppConfig::reset()
{
    loadedValues().reset();
}

QString AppConfig::valueOr(const QString &key, const QString &fallback)
{
    const auto &values = loadedValues();
    if (!values)
        throw AppError(QStringLiteral("The configuration has not been loaded."));
    const auto found = values->constFind(key);
    // A key present with an empty value returns that empty value, not the fallback.
    return found == values->constEnd() ? fallback : *found;
}

QString AppConfig::defaultApiBaseUrl()
{
    return QStringLiteral("http://localhost:3000/api/v1");
}

QString AppConfig::defaultSocketUrl()
{
    return QStringLiteral("http://localhost:3000");
}

QString AppConfig::apiBaseUrl()
{
    return valueOr(QStringLiteral("API_BASE_URL"), defaultApiBaseUrl());
}

QString AppConfig::socketUrl()
{
    return valueOr(QStringLiteral("SOCKET_URL"), defaultSocketUrl());
}

} // namespace tessaro
