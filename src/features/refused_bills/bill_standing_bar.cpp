/*
 * Draws a BillStandingState as a framed strip: up to shownNotices one-line ElidedLabels, newest
 * first and coloured by standing, a muted line counting older notices or the bills still listed, a
 * button for the refused bills and a dismiss button. The constructor builds the widgets once and
 * ties them to the state. A click on the list button is re-emitted as refusedBillsWanted, Dismiss
 * calls the state's dismissNotices, and each changed signal reruns render, which only shows, hides
 * and retexts. The state is held by reference and must outlive the bar.
 */
#include "features/refused_bills/outline_button.h"
#include "features/refused_bills/bill_standing_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/refused_bills/bill_standing_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

QColor colourOf(BillStandingState::Standing standing)
{
    // Refused and unread share the error colour; waiting leaves the switch and takes the warning
    // colour returned after it.
    switch (standing) {
    case BillStandingState::Standing::booked:
        return theme::success;
    case BillStandingState::Standing::refused:
    case BillStandingState::Standing::unread:
        return theme::error;
    case BillStandingState::Standing::waiting:
        break;
    }
    return theme::warning;
}

} // namespace

BillStandingBar::BillStandingBar(BillStandingState &state, QWidget *parent)
    : QFrame(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("billStandingBar"));
    setAccessibleName(QStringLiteral("Where the bills stand"));
    // The id selector keeps the background and border on the frame itself, so they do not cascade
    // to its child labels and buttons.
    setStyleSheet(
        QStringLiteral("#billStandingBar { background: #fff8e1; border: 1px solid %1; border-radius: 8px; }")
            .arg(theme::warning.name()));
    // An ignored width lets the bar take whatever the layout gives it, so long texts are elided
    // instead of widening the window; Maximum caps its height at the size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    for (int i = 0; i < shownNotices; ++i) {
        // One line each, cut with an ellipsis: a long reason never makes the bar, and the
        // window, grow. The whole text is its tooltip and accessible name.
        auto *line = new ElidedLabel(QString(), this);
        line->setObjectName(QStringLiteral("billStandingNotice%1").arg(i));
        texts->addWidget(line);
        _lines.append(line);
    }
    _more = plainLabel(this);
    _more->setObjectName(QStringLiteral("billStandingMore"));
    _more->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    texts->addWidget(_more);
    layout->addLayout(texts, 1);
    _refused = outlineButton(QString(), QStringLiteral("refusedBillsButton"), theme::primaryDark, this);
    _dismiss = outlineButton(QStringLiteral("Dismiss [Shift+F8]"), QStringLiteral("billStandingDismiss"),
                             theme::textPrimary, this);
    layout->addWidget(_refused, 0, Qt::AlignVCenter);
    layout->addWidget(_dismiss, 0, Qt::AlignVCenter);

    connect(_refused, &QPushButton::clicked, this, &BillStandingBar::refusedBillsWanted);
    connect(_dismiss, &QPushButton::clicked, &state, &BillStandingState::dismissNotices);
    connect(&state, &BillStandingState::changed, this, &BillStandingBar::render);
    render();
}

// isHidden is used instead of isVisible, so the texts can be read even while the bar or its window
// is not shown; a line counts only when render has not hidden it.
QStringList BillStandingBar::shownTexts() const
{
    QStringList texts;
    for (const ElidedLabel *line : _lines) {
        if (!line->isHidden())
            texts << line->accessibleName();
    }
    return texts;
}

void BillStandingBar::render()
{
    const QList<BillStandingState::Notice> &notices = _state.notices();
    const qsizetype refused = _state.refusedBills().size();
    const qsizetype unread = _state.unreadBills().size();
    // The newest first: what the last round told is what the clerk is waiting for.
    const qsizetype older = std::max<qsizetype>(0, notices.size() - _lines.size());
    for (int i = 0; i < _lines.size(); ++i) {
        ElidedLabel *line = _lines.at(i);
        const qsizetype at = notices.size() - 1 - i;
        const bool shown = at >= 0;
        line->setVisible(shown);
        if (!shown)
            continue;
        const BillStandingState::Notice &notice = notices.at(at);
        line->setFullText(notice.text);
        line->setToolTip(notice.text);
        line->setAccessibleName(notice.text);
        line->setStyleSheet(
            QStringLiteral("font-weight: 600; color: %1;").arg(colourOf(notice.standing).name()));
    }
    QStringList hidden;
    for (qsizetype i = 0; i < older; ++i)
        hidden << notices.at(i).text;
    // The extra line shows either the count of older notices or, only when there are no notices at
    // all, the sentence counting refused and unread bills; with one to three notices it is hidden.
    _more->setVisible(older > 0 || (notices.isEmpty() && refused + unread > 0));
    QString listed;
    if (refused > 0)
        listed = QStringLiteral("%1 refused bill(s) wait to be settled.").arg(refused);
    if (unread > 0)
        listed += (listed.isEmpty() ? QString() : QStringLiteral(" "))
                  + QStringLiteral("%1 bill(s) could not be read on this computer.").arg(unread);
    _more->setText(older > 0 ? QStringLiteral("and %1 earlier notice(s)").arg(older) : listed);
    _more->setToolTip(hidden.join(QLatin1Char('\n')));
    _more->setAccessibleName(
        older > 0 ? _more->text() + QStringLiteral(": ") + hidden.join(QStringLiteral("; ")) : _more->text());
    // One list holds both: the unread bills are listed beside the refused ones.
    _refused->setVisible(refused + unread > 0);
    // For example, two refused bills and one unread bill give "Refused Bills (2) · could not be
    // read (1) [F8]". The refused count is shown even when it is zero.
    QString button = QStringLiteral("Refused Bills (%1)").arg(refused);
    if (unread > 0)
        button += QStringLiteral(" · could not be read (%1)").arg(unread);
    _refused->setText(button + QStringLiteral(" [F8]"));
    _refused->setAccessibleName(_refused->text());
    _dismiss->setVisible(!notices.isEmpty());
    // The bar is hidden only when there are neither notices nor bills to list.
    setVisible(!notices.isEmpty() || refused + unread > 0);
}

} // namespace tessaro
