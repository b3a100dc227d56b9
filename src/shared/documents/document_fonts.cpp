#include "shared/documents/document_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tessaro::documents {

QString documentFontFamily()
{
    static const QString family = [] {
        QString name;
        const QStringList faces = {
            QStringLiteral(":/tessaro/fonts/Roboto-Regular.ttf"),
            QStringLiteral(":/tessaro/fonts/Roboto-Bold.ttf"),
            QStringLiteral(":/tessaro/fonts/Roboto-Italic.ttf"),
            QStringLiteral(":/tessaro/fonts/Roboto-BoldItalic.ttf"),
        };
        for (const QString &face : faces) {
            const int id = QFontDatabase::addApplicationFont(face);
            if (id < 0)
                return QString();
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (name.isEmpty() && !families.isEmpty())
                name = families.first();
        }
        return name;
    }();
    return family;
}

} // namespace tessaro::documents
