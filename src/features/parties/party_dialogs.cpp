/*
 * Builds the parties' two code-made dialogs: one reports an action's success or failure in a
 * single tone of colour, the other asks to confirm deleting a named party. Both are awaited
 * through awaitDialogOutcome, and each is freed with deleteLater once its outcome arrives, unless
 * it is already gone. showPartyResult starts the result coroutine and returns at once, while
 * confirmPartyDeletion suspends its caller until the clerk answers.
 */
#include "features/parties/party_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

// `failure` picks the error tone and title, otherwise the primary tone, and the whole dialog is
// coloured from that one tone.
PartyResultDialog::PartyResultDialog(const QString &text, bool failure, QWidget *parent)
    : QDialog(parent)
    , _text(text)
    , _failure(failure)
{
    const QColor tone = failure ? theme::error : theme::primary;
    const QString title = failure ? QStringLiteral("Error Occurred") : QStringLiteral("Action Completed");
    setObjectName(QStringLiteral("partyResultDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setMaximumWidth(400);
    setMinimumWidth(340);
    setStyleSheet(QStringLiteral("QDialog#partyResultDialog { background: %1; }").arg(theme::surface.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 22);
    column->setSpacing(12);

    auto *badge = plainLabel(this);
    badge->setObjectName(QStringLiteral("resultBadge"));
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    // A faint wash of the tone, its own red, green and blue at alpha 30 of 255, named as
    // #AARRGGBB; the radius of 32 is half the 64-pixel size, which makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;")
                             .arg(QColor(tone.red(), tone.green(), tone.blue(), 30).name(QColor::HexArgb)));
    badge->setPixmap(
        lineIconPixmap(failure ? LineIcon::Error : LineIcon::Check, 34, tone, devicePixelRatioF()));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("resultTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(tone.name()));
    column->addWidget(titleLabel);

    auto *textLabel = plainLabel(text, this);
    textLabel->setObjectName(QStringLiteral("resultText"));
    // Plain text whatever the content, so a message containing < or & shows as typed and is never
    // read as markup.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::textPrimary.name()));
    column->addWidget(textLabel);

    auto *dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("resultDismiss"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    dismiss->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 8px; padding: 10px; font-weight: 600; }")
                               .arg(tone.name()));
    // Dismiss accepts, but runResult waits for any outcome and deletes the dialog afterwards
    // either way.
    connect(dismiss, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(dismiss);
}

namespace {

// Owns the dialog's lifetime once it is opened: it waits for any outcome, then schedules deletion,
// skipped when the dialog was already destroyed, for example along with its parent.
QCoro::Task<void> runResult(QPointer<PartyResultDialog> dialog)
{
    co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
}

} // namespace

void showPartyResult(QWidget *parent, const QString &text, bool failure)
{
    // Opened without a nested event loop: the page clears the state's texts from the
    // same slot that opens this, which publishes again while the dialog is up.
    runResult(new PartyResultDialog(text, failure, parent));
}

// The name is HTML-escaped because the question is shown as rich text; for example, "Tom & Jerry"
// becomes "Tom &amp; Jerry" and reads correctly in bold.
QString deletionQuestion(const QString &name)
{
    return QStringLiteral("Are you sure you want to delete <b>%1</b>? This action cannot be undone.")
        .arg(name.toHtmlEscaped());
}

QCoro::Task<bool> confirmPartyDeletion(QWidget *parent, QString title, QString name)
{
    // Held by QPointer because the dialog may be destroyed, for instance with its parent, while
    // the answer is awaited.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("partyDeleteDialog"));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setMinimumWidth(380);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(14);
    auto *titleRow = new QHBoxLayout;
    auto *icon = plainLabel(dialog);
    icon->setPixmap(lineIconPixmap(LineIcon::Delete, 22, theme::error, dialog->devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *titleLabel = plainLabel(title, dialog);
    titleLabel->setObjectName(QStringLiteral("deleteTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);
    auto *question = plainLabel(deletionQuestion(name), dialog);
    question->setObjectName(QStringLiteral("deleteQuestion"));
    // Rich text so the bold tag around the escaped name takes effect.
    question->setTextFormat(Qt::RichText);
    question->setWordWrap(true);
    column->addWidget(question);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *confirm = new QPushButton(QStringLiteral("Delete"), dialog);
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    confirm->setAccessibleName(QStringLiteral("Delete"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
                               .arg(theme::error.name()));
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    openOnSafeAnswer(dialog, cancel);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
    // Only the Delete button accepts; Cancel, closing the window or any other outcome gives false.
    co_return outcome == QDialog::Accepted;
}

} // namespace tessaro
