#pragma once

#include <QFrame>

namespace tessaro {

// A card of a report view: a bold title over a grey subtitle, an optional part at the
// right end of the title line, the content below.
class ReportCard : public QFrame
{
    Q_OBJECT

public:
    ReportCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *trailing = nullptr,
               QWidget *parent = nullptr);
};

} // namespace tessaro
