#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

namespace tessaro::test {

// The columns "typed" and "sent" and the amounts every body must carry as the clerk
// typed them, in plain decimal text: a double would write some with binary noise, and
// a lakh as 1e+05 at some step on the way.
inline void addSentMoneyRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("paise") << "1234.05" << QByteArray("1234.05");
    QTest::newRow("ten digits") << "99999999.99" << QByteArray("99999999.99");
    QTest::newRow("trailing zero") << "0.30" << QByteArray("0.3");
    QTest::newRow("a lakh: no exponent") << "100000" << QByteArray("100000");
    // Seventeen digits: the nearest double is 1e15.
    QTest::newRow("seventeen digits") << "999999999999999.99" << QByteArray("999999999999999.99");
    // Sixteen digits: the nearest double ends in .98.
    QTest::newRow("sixteen digits") << "99999999999999.99" << QByteArray("99999999999999.99");
}

} // namespace tessaro::test
