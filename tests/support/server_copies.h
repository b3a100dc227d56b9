#pragma once

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include "base/exact_amount.h"
#include "base/money_rounding.h"
#include "support/exact_figures.h"
#include "support/seeded_bills.h"

// The copies of one record that servers write: each rounds its figures its own way, and
// a page printed from any of them must print each of the server's figures as given
// (rounded once to the paisa) and add up to the server's total.
namespace tessaro::test {

enum class ServerRounding {
    // Each line to the paisa, the total the sum of the rounded lines.
    EachItem,
    // Every figure exact, the total the exact sum of the lines.
    ExactSums,
    // Each line and the total rounded once from their exact values: the lines may
    // miss the total by a paisa or more.
    EachFigureOnce,
};

struct ServerFigures
{
    QList<ExactAmount> lines;
    ExactAmount total;
};

inline ServerFigures serverFigures(const QList<ExactAmount> &exactLines, ServerRounding rounding)
{
    ServerFigures figures;
    ExactAmount exactSum;
    for (const ExactAmount &line : exactLines) {
        exactSum += line;
        const ExactAmount written = rounding == ServerRounding::ExactSums ? line : roundToPaisa(line);
        figures.lines.append(written);
        if (rounding != ServerRounding::EachFigureOnce)
            figures.total += written;
    }
    if (rounding == ServerRounding::EachFigureOnce)
        figures.total = roundToPaisa(exactSum);
    return figures;
}

// A figure as the server's JSON carries it: a number of the decimal it is.
inline QJsonValue jsonFigure(const ExactAmount &amount)
{
    return QJsonValue(amount.toDouble());
}

// The lines a page printed, read back by `row`: its first capture the line's number
// (from 1), each further capture a figure that must be the server's figure of that line
// rounded once to the paisa.
struct PrintedLines
{
    int count = 0;
    // The sum of each line's last figure, in paise, as a reader adds them.
    qint64 lastFigures = 0;
    // Each printed figure that is not the server's.
    QStringList wrong;
};

inline PrintedLines readPrintedLines(const QString &text, const QRegularExpression &row,
                                     const QList<ExactAmount> &server)
{
    PrintedLines printed;
    for (const QRegularExpressionMatch &match : row.globalMatch(text)) {
        const int number = match.captured(1).toInt();
        const ExactAmount figure = server.value(number - 1);
        for (int column = 2; column <= row.captureCount(); ++column) {
            if (paise(match.captured(column)) != paiseOf(figure))
                printed.wrong.append(QStringLiteral("line %1 printed %2 for %3")
                                         .arg(number)
                                         .arg(match.captured(column), figure.decimalText(12)));
        }
        printed.lastFigures += paise(match.captured(row.captureCount()));
        ++printed.count;
    }
    return printed;
}

// The rows of a server copies table: columns "lines" (the exact line figures) and
// "rounding" (a ServerRounding), the half-paisa and large figures that binary floating
// point rounds the wrong way, each as the three servers write it.
inline void addServerCopyRows()
{
    QTest::addColumn<QList<ExactAmount>>("lines");
    QTest::addColumn<int>("rounding");
    const QList<std::pair<const char *, QList<ExactAmount>>> sets{
        {"half paisas", {exact("0.005"), exact("2.675"), exact("1.005")}},
        {"the same half thrice", {exact("1.005"), exact("1.005"), exact("1.005")}},
        {"large", {exact("99999999.99"), exact("0.005"), exact("12.345")}},
    };
    const QList<std::pair<const char *, ServerRounding>> servers{
        {"rounds each item", ServerRounding::EachItem},
        {"sums exact figures", ServerRounding::ExactSums},
        {"rounds each figure once", ServerRounding::EachFigureOnce},
    };
    for (const auto &[setName, lines] : sets) {
        for (const auto &[serverName, rounding] : servers)
            QTest::addRow("%s, %s", setName, serverName) << lines << int(rounding);
    }
}

} // namespace tessaro::test
