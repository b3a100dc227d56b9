#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tessaro::test {

// A PDF read back with QtPdf, for tests of what documents print.
class PdfReader
{
public:
    explicit PdfReader(const QByteArray &bytes);
    ~PdfReader();

    bool isReady() const;
    int pageCount() const;
    QSizeF pageSize(int page) const;
    // The text of one page, as QtPdf extracts it (lines end with a line break).
    QString pageText(int page) const;
    // Every page's text, one after the other.
    QString allText() const;
    // Every page's text as poppler's pdftotext extracts it, which places each character
    // by the font's widths and cuts a word where the next character is not where the
    // last one ended. Empty, with the reason on the test's log, when it could not run.
    QString popplerText() const;
    // Where poppler places each word of each page, in points from the page's top left,
    // beside the page's own size: a text printed through a filter chain that drops the
    // fonts' character map is still placed, word by word, where pdftotext can see it.
    struct PlacedWords
    {
        QSizeF page;
        QList<QRectF> words;
    };
    QList<PlacedWords> popplerWordBoxes() const;
    // Where the first occurrence of `needle` on `page` is drawn, in points from the top
    // left of the page; an empty rectangle when it is not there.
    QRectF find(int page, const QString &needle) const;
    // The names of the fonts embedded in the file ("Roboto-Bold", without the subset tag).
    QStringList embeddedFonts() const;

private:
    struct Data;
    Data *_d;
};

} // namespace tessaro::test
