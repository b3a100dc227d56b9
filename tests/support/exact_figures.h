#pragma once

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

} // namespace tessaro::test

Q_DECLARE_METATYPE(tessaro::ExactAmount)
