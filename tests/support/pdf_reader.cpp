/*
 * Reads a PDF held in memory in two ways: through QtPdf, loaded from a QBuffer over the copy of
 * the bytes kept in Data, and through poppler's pdftotext, fed the same bytes on standard input.
 * Page count, size, text and find() go through the QPdfDocument. popplerText() and
 * popplerWordBoxes() run the external tool and log a warning when it is missing or fails.
 * embeddedFonts() scans the raw bytes instead of using either reader.
 */
#include "support/pdf_reader.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>

#include "support/required_program.h"

namespace tessaro::test {

struct PdfReader::Data
{
    // Declared first, so it is destroyed after the buffer and document that read from it; the
    // QBuffer only points at these bytes.
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

PdfReader::PdfReader(const QByteArray &bytes)
    : _d(new Data)
{
    _d->bytes = bytes;
    _d->buffer.setBuffer(&_d->bytes);
    _d->buffer.open(QIODevice::ReadOnly);
    // Loading can fail on bad bytes; isReady() tells whether it succeeded.
    _d->document.load(&_d->buffer);
}

PdfReader::~PdfReader()
{
    delete _d;
}

bool PdfReader::isReady() const
{
    return _d->document.status() == QPdfDocument::Status::Ready;
}

int PdfReader::pageCount() const
{
    return _d->document.pageCount();
}

QSizeF PdfReader::pageSize(int page) const
{
    return _d->document.pagePointSize(page);
}

QString PdfReader::pageText(int page) const
{
    return _d->document.getAllText(page).text();
}

QString PdfReader::allText() const
{
    QString text;
    for (int page = 0; page < pageCount(); ++page)
        text += pageText(page) + QLatin1Char('\n');
    return text;
}

QString PdfReader::popplerText() const
{
    const QString missing = missingProgram({QStringLiteral("pdftotext")});
    if (!missing.isEmpty()) {
        qWarning("%s", qPrintable(missing));
        return {};
    }
    QProcess pdftotext;
    pdftotext.start(
        findProgram(QStringLiteral("pdftotext")),
        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("fd://0"), QStringLiteral("-")});
    pdftotext.write(_d->bytes);
    pdftotext.closeWriteChannel();
    // Sixty seconds at most; a timeout, a crash or a non-zero exit each give an empty text.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0) {
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QList<PdfReader::PlacedWords> PdfReader::popplerWordBoxes() const
{
    QList<PlacedWords> pages;
    const QString missing = missingProgram({QStringLiteral("pdftotext")});
    if (!missing.isEmpty()) {
        qWarning("%s", qPrintable(missing));
        return pages;
    }
    QProcess pdftotext;
    pdftotext.start(findProgram(QStringLiteral("pdftotext")),
                    {QStringLiteral("-bbox"), QStringLiteral("fd://0"), QStringLiteral("-")});
    pdftotext.write(_d->bytes);
    pdftotext.closeWriteChannel();
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
        return pages;
    }
    // The -bbox output has one page line per page and one word line per word, each with its
    // attributes in this order and quoting; other lines are ignored.
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\""));
    const QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            pages.append(PlacedWords{QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch() && !pages.isEmpty()) {
            // A word line before any page line is dropped, since there is no page to add it to.
            pages.last().words.append(QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())));
        }
    }
    return pages;
}

QRectF PdfReader::find(int page, const QString &needle) const
{
    // The index into QtPdf's page text is used as the character index of the selection; for
    // example, "Total" found at index 40 selects the five characters 40 to 44.
    const int index = int(pageText(page).indexOf(needle));
    if (index < 0)
        return {};
    return _d->document.getSelectionAtIndex(page, index, int(needle.size())).boundingRectangle();
}

QStringList PdfReader::embeddedFonts() const
{
    QStringList names;
    // The optional six capital letters and "+" are the subset tag, so "/BaseFont
    // /ABCDEF+Sans-Bold" yields "Sans-Bold".
    static const QRegularExpression baseFont(
        QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([A-Za-z0-9_-]+)"));
    // Latin-1 turns each byte into one character, so binary streams between the dictionaries never
    // fail to decode.
    auto it = baseFont.globalMatch(QString::fromLatin1(_d->bytes));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        // Duplicates are dropped, and the order of first appearance is kept.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace tessaro::test
