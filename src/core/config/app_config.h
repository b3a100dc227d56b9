#pragma once

#include <optional>

#include <QHash>
#include <QString>

namespace tessaro {

// The two server addresses of this terminal, read from the ".env" asset compiled into
// the program. The asset is loaded once at start; the getters read the loaded values on
// every call, so tests can load another text.
class AppConfig
{
public:
    AppConfig() = delete;

    // Loads the asset at `path` (":/.env" in the program). Throws AppError when the
    // file is missing or empty; the start-up stops then.
    static void load(const QString &path);
    // Loads KEY=VALUE lines from text; an empty text is refused like an empty file.
    static void loadFromText(const QString &text, const QString &origin);
    static void reset();

    static QString apiBaseUrl();
    static QString socketUrl();

    static QString defaultApiBaseUrl();
    static QString defaultSocketUrl();

private:
    static QString valueOr(const QString &key, const QString &fallback);
};

} // namespace tessaro
