#pragma once

#include <QString>
#include <QVariant>

namespace tessaro {

// What a cell of a table of bills gives for `role`: its text, shown and as its tooltip,
// read aloud after its column's name (`header`), amounts set to the right.
QVariant billTableCell(int role, const QString &header, const QString &text, bool amount);

// What a table of bills' column header gives for `role`.
QVariant billTableHeader(int role, const QString &header);

} // namespace tessaro
