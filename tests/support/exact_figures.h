#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>

#include "base/exact_amount.h"

// Exact amounts in tests: compared with QCOMPARE, which prints the two that differ, and
// written as the decimals they are.
namespace tessaro {

inline char *toString(const ExactAmount &amount)
{
    return qstrdup(qPrintable(amount.decimalText(12)));
}

} // namespace tessaro

namespace tessaro::test {

// exact("115.92") is one hundred and fifteen rupees and ninety-two paise, exactly.
inline ExactAmount exact(const char *decimal)
{
    return ExactAmount::fromDecimalText(decimal).value();
}

// A figure a fixture writes as a double literal, as the decimal it reads as: 55.5 is
// fifty-five and a half, exactly (ExactAmount::fromNumber()).
inline ExactAmount decimalOf(double value)
{
    return ExactAmount::fromNumber(value);
}

inline std::optional<ExactAmount> decimalOf(const std::optional<double> &value)
{
    return value ? std::optional<ExactAmount>(ExactAmount::fromNumber(*value)) : std::nullopt;
}

// An exact figure as the JSON number a server writes of it, read the way Qt reads that
// number from a reply's text.
inline QJsonValue jsonNumberOf(const ExactAmount &value)
{
    return QJsonDocument::fromJson("[" + value.decimalText(12).toUtf8() + "]").array().at(0);
}

} // namespace tessaro::test

Q_DECLARE_METATYPE(tessaro::ExactAmount)
