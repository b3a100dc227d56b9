#include "shared/documents/document_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace tessaro::documents {

namespace {

constexpr const char *scripts[] = {"Devanagari", "Bengali", "Gujarati", "Gurmukhi", "Kannada",
                                   "Malayalam",  "Oriya",   "Tamil",    "Telugu"};

struct Registered
{
    QString roboto;
    QList<BundledFace> faces;
};

// The bytes of a face compiled into the program. The faces are stored uncompressed, so
// the font database and the character lookups read the program's own mapped pages: no
// face is copied onto the heap, and a page is read from disk only when a glyph on it is
// drawn.
QByteArray faceData(const QString &resource)
{
    const QResource stored(resource);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), stored.size());
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The family of `data`, registered with the font database; empty when it cannot be read.
QString registerFace(const QByteArray &data)
{
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

const Registered &registered()
{
    static const Registered fonts = [] {
        Registered result;
        const QString prefix = QStringLiteral(":/tessaro/fonts/");
        QString roboto;
        QByteArray robotoRegular;
        for (const char *face : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            const QByteArray data =
                faceData(prefix + QStringLiteral("Roboto-") + QLatin1String(face) + QStringLiteral(".ttf"));
            const QString family = registerFace(data);
            if (family.isEmpty())
                return Registered();
            if (roboto.isEmpty()) {
                roboto = family;
                robotoRegular = data;
            }
        }
        result.roboto = roboto;
        result.faces.append({roboto, robotoRegular});
        for (const char *script : scripts) {
            const QString stem =
                prefix + QStringLiteral("NotoSans") + QLatin1String(script) + QStringLiteral("UI-");
            const QByteArray regular = faceData(stem + QStringLiteral("Regular.ttf"));
            const QString family = registerFace(regular);
            if (family.isEmpty() || registerFace(faceData(stem + QStringLiteral("Bold.ttf"))).isEmpty())
                return Registered();
            result.faces.append({family, regular});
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

QStringList scriptFamilies()
{
    QStringList families;
    for (const char *script : scripts)
        families.append(QStringLiteral("Noto Sans ") + QLatin1String(script) + QStringLiteral(" UI"));
    return families;
}

} // namespace tessaro::documents
