#include "shared/documents/document_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace tessaro::documents {

namespace {

struct Registered
{
    QString roboto;
    QList<BundledFace> faces;
};

// The family of the face in `resource`, registered with the font database; empty when
// it cannot be read.
QString registerFace(const QString &resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QByteArray fileData(const QString &resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const Registered &registered()
{
    static const Registered fonts = [] {
        Registered result;
        const QString prefix = QStringLiteral(":/tessaro/fonts/");
        QString roboto;
        for (const char *face : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            const QString family = registerFace(prefix + QStringLiteral("Roboto-") + QLatin1String(face)
                                                + QStringLiteral(".ttf"));
            if (family.isEmpty())
                return Registered();
            if (roboto.isEmpty())
                roboto = family;
        }
        result.roboto = roboto;
        result.faces.append({roboto, fileData(prefix + QStringLiteral("Roboto-Regular.ttf"))});
        for (const char *script : {"Devanagari", "Bengali", "Gujarati", "Gurmukhi", "Kannada", "Malayalam",
                                   "Oriya", "Tamil", "Telugu"}) {
            const QString stem =
                prefix + QStringLiteral("NotoSans") + QLatin1String(script) + QStringLiteral("UI-");
            const QString family = registerFace(stem + QStringLiteral("Regular.ttf"));
            if (family.isEmpty() || registerFace(stem + QStringLiteral("Bold.ttf")).isEmpty())
                return Registered();
            result.faces.append({family, fileData(stem + QStringLiteral("Regular.ttf"))});
        }
        return result;
    }();
    return fonts;
}

} // namespace

QString documentFontFamily()
{
    return registered().roboto;
}

const QList<BundledFace> &bundledFaces()
{
    return registered().faces;
}

} // namespace tessaro::documents
