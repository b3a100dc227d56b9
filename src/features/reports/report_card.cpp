#include "features/reports/report_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/plain_label.h"

namespace tessaro {

ReportCard::ReportCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *trailing,
                       QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("reportCard"));
    setAccessibleName(title);
    setStyleSheet(
        QStringLiteral("#reportCard { background: white; border: 1px solid #e2e8f0; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    auto *titleLine = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = plainLabel(title);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: #0f172a;"));
    auto *sub = plainLabel(subtitle);
    sub->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    texts->addWidget(heading);
    texts->addWidget(sub);
    titleLine->addLayout(texts, 1);
    if (trailing)
        titleLine->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(titleLine);
    layout->addWidget(content);
}

} // namespace tessaro
