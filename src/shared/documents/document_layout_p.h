#pragma once

// The node records behind documents::Node, shared by the builders and the painter only.

#include <memory>

#include <QList>
#include <QtGlobal>
#include <QString>

#include "shared/documents/document_layout.h"

namespace tessaro::documents::detail {

enum class Kind {
    Empty,
    Text,
    Gap,
    Fill,
    Rule,
    PageNumber,
    Column,
    Row,
    Flex,
    Sized,
    Align,
    Box,
    KeepTogether,
    Table,
};

// Float comparisons of laid-out sizes allow this much, so a row that fits exactly is
// not pushed to the next page, nor a text wrapped, by a rounding error.
constexpr double fitTolerance = 0.01;

struct NodeData
{
    // Unique over the process's life, unlike the record's address, which a later node
    // may take once this one is freed: the painter's caches are keyed by it.
    quint64 serial = 0;
    Kind kind = Kind::Empty;
    TextStyle style;
    QList<Run> runs;            // Text; PageNumber keeps its pattern as the one run
    double amount = 0;          // Gap size, Rule thickness, Flex ratio, Sized width
    QColor color;               // Rule
    QList<Node> children;       // containers; the wrappers (Flex, Sized, Align, Box) hold one
    double spacing = 0;         // Column, Row
    Align align = Align::Start; // Row: vertical; Align: horizontal
    BoxStyle box;
    std::shared_ptr<const Table> table;
};

} // namespace tessaro::documents::detail
