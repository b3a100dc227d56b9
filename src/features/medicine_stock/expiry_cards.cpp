/*
 * Builds the four expiry cards, one tappable button per entry of cardKinds, with a thin busy bar
 * above them for the first load. setDashboard is the only way figures come in. It decides whether
 * the bar, the row and the widget itself are visible, and it refills the count labels only when
 * the dashboard object differs from the one last shown. A card's tap emits filterRequested with
 * its kind's filter, and card() finds a button by the title kept in its "title" property.
 */
#include "features/medicine_stock/expiry_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/medicine_stock/expiry_dashboard.h"
#include "features/medicine_stock/stock_rules.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// One card's caption, accent colour and the stock filter its tap asks for; the three expiring
// kinds all name stock::filterWithin3Months.
struct CardKind
{
    const char *title;
    QColor color;
    const QString &filter;
};

const CardKind cardKinds[] = {
    {"Expired", QColor(0xB9, 0x1C, 0x1C), stock::filterExpired},
    {"Exp. in 30 Days", QColor(0xC2, 0x41, 0x0C), stock::filterWithin3Months},
    {"Exp. in 60 Days", QColor(0xD9, 0x77, 0x06), stock::filterWithin3Months},
    {"Exp. in 90 Days", QColor(0xEA, 0xB3, 0x08), stock::filterWithin3Months},
};

QString rgba(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 2);
}

} // namespace

ExpiryCards::ExpiryCards(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("expiryCards"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _spinner = new QProgressBar(this);
    _spinner->setObjectName(QStringLiteral("expiryCardsSpinner"));
    _spinner->setAccessibleName(QStringLiteral("Loading expiry figures"));
    // A range of 0 to 0 makes the bar run as a busy indicator with no value.
    _spinner->setRange(0, 0);
    _spinner->setTextVisible(false);
    _spinner->setFixedSize(120, 6);
    layout->addWidget(_spinner, 0, Qt::AlignHCenter);

    _row = new QWidget(this);
    auto *row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    int number = 0;
    for (const CardKind &kind : cardKinds) {
        auto *card = new QPushButton(_row);
        card->setObjectName(QStringLiteral("expiryCard%1").arg(number++));
        card->setCursor(Qt::PointingHandCursor);
        card->setMinimumHeight(64);
        card->setProperty("title", QString::fromLatin1(kind.title));
        card->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: "
                           "10px; }"
                           "QPushButton:hover { background: %2; }")
                .arg(rgba(kind.color, 0.3), rgba(kind.color, 0.05)));
        auto *text = new QVBoxLayout(card);
        text->setContentsMargins(14, 8, 14, 8);
        text->setSpacing(2);
        auto *title = plainLabel(QString::fromLatin1(kind.title), card);
        title->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600; background: transparent;").arg(kind.color.name()));
        auto *count = plainLabel(QStringLiteral("0"), card);
        count->setStyleSheet(
            QStringLiteral("color: %1; font-size: 20px; font-weight: 800; background: transparent;")
                .arg(rgba(kind.color, 0.8)));
        // The labels let mouse events through, so a tap anywhere on the card reaches the button.
        for (QLabel *label : {title, count}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            text->addWidget(label);
        }
        _counts.append(count);
        // A copy, so the lambda holds its own string rather than the reference stored in
        // cardKinds.
        const QString filter = kind.filter;
        connect(card, &QPushButton::clicked, this, [this, filter] { emit filterRequested(filter); });
        row->addWidget(card, 1);
        _cards.append(card);
    }
    layout->addWidget(_row);
    // With no figures and no load, the whole widget starts hidden.
    setDashboard(std::nullopt, false);
}

QPushButton *ExpiryCards::card(const QString &title) const
{
    for (QPushButton *card : _cards) {
        if (card->property("title").toString() == title)
            return card;
    }
    return nullptr;
}

void ExpiryCards::setDashboard(const std::optional<QJsonObject> &dashboard, bool loading)
{
    // The bar shows only while a load runs with nothing to show yet; once figures exist, a reload
    // keeps the old numbers on screen instead of the bar.
    _spinner->setVisible(loading && !dashboard);
    _row->setVisible(dashboard.has_value());
    setVisible(dashboard || loading);
    // No figures leave the labels as they were, and an equal object is skipped so repeated renders
    // leave the texts alone. The counts follow cardKinds order, so counts[i] and cardKinds[i]
    // describe the same card.
    if (!dashboard || dashboard == _shown)
        return;
    _shown = dashboard;
    const ExpiryMetrics metrics = ExpiryMetrics::fromDashboard(*dashboard);
    const qint64 counts[] = {metrics.expired, metrics.expiring30, metrics.expiring60, metrics.expiring90};
    for (int i = 0; i < _cards.size(); ++i) {
        const QString title = QString::fromLatin1(cardKinds[i].title);
        const QString count = QString::number(counts[i]);
        _counts[i]->setText(count);
        _cards[i]->setAccessibleName(title + QStringLiteral(", ") + count);
    }
}

} // namespace tessaro
