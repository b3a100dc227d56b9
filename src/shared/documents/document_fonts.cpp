#include "shared/documents/document_fonts.h"

#include <sys/mman.h>
#include <unistd.h>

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

// fontconfig reads a face whole as it is registered (it checks which characters the
// glyphs draw), while the screens draw a few of its glyphs: the pages of a face read in
// place are handed back once it is registered, and a page is read again from the
// program's file when a glyph on it is drawn. Only the whole pages inside the face's
// bytes: they lie in the program's read-only data, never written, so nothing is lost.
void handBackPages(const QString &resource)
{
    const QResource stored(resource);
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto begin = quintptr(stored.data());
    const quintptr first = (begin + page - 1) & ~(page - 1);
    const quintptr last = (begin + quintptr(stored.size())) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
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
            const QString resource = prefix + QStringLiteral("Roboto-") + QLatin1String(face) + QStringLiteral(".ttf");
            const QByteArray data = faceData(resource);
            const QString family = registerFace(data);
            handBackPages(resource);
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
            const bool boldRegistered = !registerFace(faceData(stem + QStringLiteral("Bold.ttf"))).isEmpty();
            handBackPages(stem + QStringLiteral("Regular.ttf"));
            handBackPages(stem + QStringLiteral("Bold.ttf"));
            if (family.isEmpty() || !boldRegistered)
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
