#include "shared/documents/text_shaper_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextBoundaryFinder>

#include "shared/documents/document_fonts.h"

namespace tessaro::documents::detail {

namespace {

Qt::Alignment qtAlignment(Align align)
{
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::End:
        return Qt::AlignRight;
    case Align::Start:
        break;
    }
    return Qt::AlignLeft;
}

// A letter, digit or mark: part of a word.
bool inWord(QChar character)
{
    return character.isLetterOrNumber() || character.isMark();
}

// Where a line may end and the next begin: the line breaks of the text, less those
// between two parts of one word. Qt offers a break between the syllables of a word in
// the scripts of India ("கிருஷ்ண" / "ன்"), which reads as two words once printed.
QList<qsizetype> softBreaks(const QString &content)
{
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, content);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < content.size();
         at = finder.toNextBoundary()) {
        if (!inWord(content.at(at - 1)) || !inWord(content.at(at)))
            breaks.append(at);
    }
    breaks.append(content.size());
    return breaks;
}

// Where a word too long for its line may be cut: between clusters of letters, never
// inside one, so that no letter loses its vowel sign or its conjunct.
QList<qsizetype> clusterBreaks(const QString &content, const QTextLayout &layout, qsizetype from,
                               qsizetype to)
{
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content);
    finder.setPosition(from);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < to; at = finder.toNextBoundary()) {
        if (layout.isValidCursorPosition(int(at)))
            breaks.append(at);
    }
    return breaks;
}

} // namespace

TextShaper::TextShaper(QPaintDevice *device)
    : _device(device)
    , _k(device->logicalDpiX() / 72.0)
    , _family(documentFontFamily())
{}

double TextShaper::letterSpacingUnit(const QFont &font) const
{
    // QFont takes absolute letter spacing in pixels of the screen's resolution, not of
    // the device the text is set on; measure what one unit adds on this device.
    if (_spacingUnit <= 0) {
        QFont spaced = font;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 100);
        QFont plain = font;
        plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const QString probe = QStringLiteral("A");
        const double added = QFontMetricsF(spaced, _device).horizontalAdvance(probe)
                             - QFontMetricsF(plain, _device).horizontalAdvance(probe);
        _spacingUnit = added > 0 ? added / 100 : _k;
    }
    return _spacingUnit;
}

QFont TextShaper::font(const TextStyle &style, bool bold, bool italic, const QString &family) const
{
    QFont result(!family.isEmpty() ? family : _family.isEmpty() ? QFont().family() : _family);
    result.setPointSizeF(qMax(0.5, style.size));
    result.setBold(bold);
    result.setItalic(italic);
    // Outline metrics, so that widths measured here hold on every device resolution.
    result.setHintingPreference(QFont::PreferNoHinting);
    if (style.letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * _k / letterSpacingUnit(result));
    return result;
}

std::shared_ptr<ShapedText> TextShaper::shape(const NodeData &data, double width)
{
    // Page numbers change from page to page; everything else is laid out once per width.
    if (data.kind == Kind::PageNumber)
        return build(data, width);
    const auto key = qMakePair(data.serial, qint64(width * 1000));
    auto found = _texts.constFind(key);
    if (found != _texts.constEnd())
        return *found;
    auto block = build(data, width);
    _texts.insert(key, block);
    return block;
}

double TextShaper::widestWord(const NodeData &data)
{
    // Measured on the text as it is set, each letter in the face that draws it: a word of
    // an Indian script measured in Roboto comes out narrower than it prints.
    const std::shared_ptr<ShapedText> block = shape(data, -1);
    const QString content = block->layout->text();
    double widest = 0;
    qsizetype from = 0;
    for (const qsizetype to : softBreaks(content)) {
        widest = qMax(widest, stretchWidth(*block->layout, from, to));
        from = to;
    }
    return widest;
}

double TextShaper::stretchWidth(const QTextLayout &layout, qsizetype from, qsizetype to) const
{
    // Without the blanks and the line separator that end it, which a line leaves out.
    const QString &content = layout.text();
    while (to > from && (content.at(to - 1).isSpace() || content.at(to - 1) == QChar::LineSeparator))
        --to;
    if (to <= from)
        return 0;
    const QTextLine line = layout.lineForTextPosition(int(from));
    if (!line.isValid())
        return 0;
    return qAbs(line.cursorToX(int(to)) - line.cursorToX(int(from))) / _k;
}

QList<qsizetype> TextShaper::lineStarts(const NodeData &data, double width)
{
    // Each line takes the words that fit; a word wider than the line alone is cut
    // between its clusters of letters. A line separator always ends a line.
    const std::shared_ptr<ShapedText> unbounded = shape(data, -1);
    // Most texts fit their width: their lines are those of their line separators.
    if (unbounded->naturalWidth <= width)
        return {0};
    const QTextLayout &set = *unbounded->layout;
    const QString &content = set.text();
    const QList<qsizetype> breaks = softBreaks(content);
    QList<qsizetype> starts;
    qsizetype from = 0;
    qsizetype first = 0;
    while (from < content.size()) {
        starts.append(from);
        qsizetype end = -1;
        while (breaks.at(first) <= from)
            ++first;
        for (qsizetype b = first; b < breaks.size(); ++b) {
            const qsizetype at = breaks.at(b);
            const bool forced = content.at(at - 1) == QChar::LineSeparator;
            if (end >= 0 && stretchWidth(set, from, at) > width)
                break;
            end = at;
            if (forced)
                break;
        }
        if (stretchWidth(set, from, end) > width) {
            qsizetype cut = -1;
            for (const qsizetype at : clusterBreaks(content, set, from, end)) {
                if (cut >= 0 && stretchWidth(set, from, at) > width)
                    break;
                cut = at;
            }
            if (cut > from)
                end = cut;
        }
        from = end;
    }
    return starts;
}

void TextShaper::appendRuns(const QString &text, const QTextCharFormat &format, const TextStyle &style,
                            bool bold, bool italic, int start, QList<QTextLayout::FormatRange> &formats)
{
    // Each stretch of one face gets its own range: Qt would otherwise draw what Roboto
    // lacks from whatever font the machine has, or from none.
    std::optional<int> current;
    int from = 0;
    const auto close = [&](int end) {
        if (end <= from)
            return;
        QTextLayout::FormatRange range;
        range.start = start + from;
        range.length = end - from;
        range.format = format;
        range.format.setFont(font(style, bold, italic, current ? _fonts.family(*current) : QString()),
                             QTextCharFormat::FontPropertiesAll);
        formats.append(range);
        from = end;
    };
    for (int i = 0; i < text.size();) {
        const char32_t character = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                       ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                       : text.at(i).unicode();
        const int length = character > 0xFFFF ? 2 : 1;
        std::optional<int> face = _fonts.faceFor(character, current);
        if (!face) {
            const QString missing = QString::fromUcs4(&character, 1);
            if (!_undrawable.contains(missing))
                _undrawable += missing;
            if (_undrawableText.isEmpty())
                _undrawableText = text;
            face = current;
        }
        if (face != current) {
            close(i);
            current = face;
        }
        i += length;
    }
    close(int(text.size()));
    if (text.isEmpty()) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = 0;
        range.format = format;
        range.format.setFont(font(style, bold, italic), QTextCharFormat::FontPropertiesAll);
        formats.append(range);
    }
}

std::shared_ptr<ShapedText> TextShaper::build(const NodeData &data, double width)
{
    const TextStyle &style = data.style;
    QString composed;
    QList<QTextLayout::FormatRange> formats;
    QList<Run> parts = data.runs;
    if (data.kind == Kind::PageNumber && !parts.isEmpty()) {
        // Before the pages are counted the numbers are stand-ins of the same height.
        const int number = pageNumber > 0 ? pageNumber : 88;
        const int count = pageCount > 0 ? pageCount : 88;
        parts.first().text = parts.first().text.arg(QString::number(number), QString::number(count));
    }
    for (const Run &part : parts) {
        QTextCharFormat format;
        format.setForeground(part.color.value_or(style.color));
        appendRuns(part.text, format, style, part.bold.value_or(style.bold),
                   part.italic.value_or(style.italic), int(composed.size()), formats);
        composed += part.text;
    }
    composed.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont base = font(style, style.bold, style.italic);

    auto block = std::make_shared<ShapedText>();
    const auto layOut = [&](const QString &content, const QList<QTextLayout::FormatRange> &ranges, bool wrap,
                            double lineWidth) {
        // A wrapping text breaks where lineStarts() says, never where Qt alone would: each
        // line but the last ends in a line separator, in place of the blank the line
        // breaks at, else put between the clusters of a word too long for the line.
        QString lines = content;
        QList<QTextLayout::FormatRange> lineRanges = ranges;
        if (wrap) {
            const QList<qsizetype> starts = lineStarts(data, lineWidth);
            for (qsizetype index = starts.size() - 1; index > 0; --index) {
                const qsizetype at = starts.at(index);
                if (lines.at(at - 1) == QChar::LineSeparator)
                    continue;
                if (lines.at(at - 1).isSpace()) {
                    lines[at - 1] = QChar::LineSeparator;
                    continue;
                }
                lines.insert(at, QChar::LineSeparator);
                for (QTextLayout::FormatRange &range : lineRanges) {
                    if (range.start >= at)
                        ++range.start;
                    else if (range.start + range.length >= at)
                        ++range.length;
                }
            }
        }
        block->layout = std::make_unique<QTextLayout>(lines, base, _device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(qtAlignment(style.align));
        block->layout->setTextOption(option);
        block->layout->setFormats(lineRanges);
        block->layout->setCacheEnabled(true);
        block->layout->beginLayout();
        double y = 0;
        double widest = 0;
        while (true) {
            QTextLine line = block->layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth * _k);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = qMax(widest, line.naturalTextWidth());
        }
        block->layout->endLayout();
        block->height = y / _k;
        block->naturalWidth = widest / _k;
    };

    const bool unbounded = width < 0;
    const bool wrap = style.wrap && !style.ellipsis && !unbounded;
    // A text given exactly its natural width must not wrap its last letter over a
    // rounding error of the measure.
    layOut(composed, formats, wrap, unbounded ? 1e6 : width + fitTolerance);
    if (style.ellipsis && !unbounded && block->naturalWidth > width + fitTolerance) {
        const QString cut = QFontMetricsF(base, _device).elidedText(composed, Qt::ElideRight, width * _k);
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange range : formats) {
            if (range.start >= cut.size())
                break;
            range.length = qMin(range.length, int(cut.size()) - range.start);
            kept.append(range);
        }
        if (!kept.isEmpty())
            kept.last().length = int(cut.size()) - kept.last().start;
        layOut(cut, kept, false, width);
    }
    return block;
}

} // namespace tessaro::documents::detail
