#pragma once

// Text shaping for the document painter: the fonts, letter spacing, wrapping and
// ellipsis of text nodes on the device the document is painted on.

#include <memory>

#include <QFont>
#include <QHash>
#include <QPair>
#include <QString>
#include <QTextLayout>

#include "shared/documents/document_layout_p.h"
#include "shared/documents/font_chooser_p.h"

class QPaintDevice;

namespace tessaro::documents::detail {

// A text laid out at one width; sizes in points.
struct ShapedText
{
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    double naturalWidth = 0;
};

// Lays text nodes out into lines, each text once per width (page numbers excepted).
class TextShaper
{
public:
    explicit TextShaper(QPaintDevice *device);

    // The page being painted and the number of pages; 0 while the pages are counted,
    // when page numbers are set as stand-ins of the same height.
    int pageNumber = 0;
    int pageCount = 0;

    QPaintDevice *device() const { return _device; }
    // Device pixels per point.
    double scale() const { return _k; }
    // In Roboto, or in the bundled face `family` names.
    QFont font(const TextStyle &style, bool bold, bool italic, const QString &family = {}) const;
    // A negative width sets the text on one line of unbounded width.
    std::shared_ptr<ShapedText> shape(const NodeData &data, double width);
    // The widest stretch of the text that no line may break, in points, set in the faces
    // it prints in: the narrowest the text wraps to without breaking inside a word.
    double widestWord(const NodeData &data);

    // The characters laid out so far that no bundled face draws, each once, and the
    // first text that held one; they print as empty boxes.
    const QString &undrawable() const { return _undrawable; }
    const QString &undrawableText() const { return _undrawableText; }

private:
    double letterSpacingUnit(const QFont &font) const;
    // The width in points of the text from `from` to `to` set on one line, without the
    // blanks that end it.
    double stretchWidth(const QTextLayout &layout, qsizetype from, qsizetype to) const;
    // Where each line of the text set `width` points wide begins, the first at 0.
    QList<qsizetype> lineStarts(const NodeData &data, double width);
    std::shared_ptr<ShapedText> build(const NodeData &data, double width);
    // The text as ranges of one face each, appended to `formats`.
    void appendRuns(const QString &text, const QTextCharFormat &format, const TextStyle &style, bool bold,
                    bool italic, int start, QList<QTextLayout::FormatRange> &formats);

    QPaintDevice *_device;
    double _k;
    QString _family;
    mutable double _spacingUnit = 0;
    QHash<QPair<quint64, qint64>, std::shared_ptr<ShapedText>> _texts;
    FontChooser _fonts;
    QString _undrawable;
    QString _undrawableText;
};

} // namespace tessaro::documents::detail
