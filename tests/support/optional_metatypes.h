#pragma once

#include <optional>

#include <QMetaType>
#include <QString>

// Optional texts and figures as columns of QtTest data tables, declared once for the
// test files of a folder that are compiled as one.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
