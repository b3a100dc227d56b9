#include "support/pdf_reader.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

namespace tessaro::test {

struct PdfReader::Data
{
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

QRectF PdfReader::find(int page, const QString &needle) const
{
    const int index = int(pageText(page).indexOf(needle));
    if (index < 0)
        return {};
    return _d->document.getSelectionAtIndex(page, index, int(needle.size())).boundingRectangle();
}

QStringList PdfReader::embeddedFonts() const
{
    QStringList names;
    static const QRegularExpression baseFont(
        QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([A-Za-z0-9_-]+)"));
    auto it = baseFont.globalMatch(QString::fromLatin1(_d->bytes));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace tessaro::test
