#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QRectF>

namespace tessaro {

// Where QtPdf finds the lines of text of each page of `pdf`, in points down from the top
// left of the page; none when it cannot read the bytes.
std::optional<QList<QList<QRectF>>> pdfTextLines(const QByteArray &pdf);

} // namespace tessaro
