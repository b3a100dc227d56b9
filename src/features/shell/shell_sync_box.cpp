/*
 * Builds the sidebar's sync box: a title, a row with the two command buttons, and a label for the
 * last sync time. The box runs nothing itself. Button clicks go out unchanged as refreshRequested
 * and forceSyncRequested. State comes in only through setSyncing, which turns both buttons off or
 * on together, and setLastSyncTime, whose text lastSyncText reads back.
 */
#include "features/shell/shell_sync_box.h"

#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/widgets/line_icon.h"
#include "features/shell/shell_palette.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Makes one command button. The label is also its accessible name and tooltip, so a label that
// doesn't fit the half-row it gets can still be read whole on hover.
QPushButton *syncCommand(const QString &label, LineIcon icon, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, shellpalette::entryText), label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(13, 13));
    // Side by side the two share the row evenly, however long either label is.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setToolTip(label);
    return button;
}

} // namespace

ShellSyncBox::ShellSyncBox(QWidget *parent)
    : QFrame(parent)
    , _refresh(
          syncCommand(tr("Refresh Screen"), LineIcon::Refresh, QStringLiteral("refreshScreenButton"), this))
    , _forceSync(syncCommand(tr("Force Sync"), LineIcon::CloudSync, QStringLiteral("forceSyncButton"), this))
    , _lastSync(plainLabel(this))
{
    using namespace shellpalette;
    // The style sheet's frame rule is scoped to this object name. QLabel is itself a QFrame, so an
    // unscoped QFrame rule would also give the labels inside a background and a rounded border.
    setObjectName(QStringLiteral("shellSyncBox"));
    setAccessibleName(QStringLiteral("SYNC & CACHE CONTROL"));
    // The divider is named with HexArgb so the border keeps its alpha. A plain name() would drop
    // it. %2 is shared by the frame border and the button borders.
    setStyleSheet(
        QStringLiteral("QFrame#shellSyncBox { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "QPushButton { background: rgba(255,255,255,0.05); color: %3; border: 1px solid %2;"
                       " border-radius: 7px; padding: 5px 3px; font-size: 11px; font-weight: 500; }"
                       "QPushButton:hover { background: rgba(45,212,191,0.16); border-color: %4; }"
                       "QPushButton:focus { border-color: %4; }"
                       "QPushButton:pressed { background: rgba(45,212,191,0.28); }"
                       "QPushButton:disabled { color: %5; background: transparent; }")
            .arg(sidebarRaised.name(), divider.name(QColor::HexArgb), entryText.name(), accent.name(),
                 muted.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 7);
    layout->setSpacing(5);

    auto *title = plainLabel(QStringLiteral("SYNC & CACHE CONTROL"), this);
    title->setObjectName(QStringLiteral("syncBoxTitle"));
    // The title is a QFrame as well, so it sets a transparent background and no border itself
    // rather than relying on the box's rule.
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: 700; letter-spacing: 1px;"
                                        " background: transparent; border: none;")
                             .arg(caption.name()));
    layout->addWidget(title);
    auto *commands = new QHBoxLayout;
    commands->setSpacing(4);
    commands->addWidget(_refresh);
    commands->addWidget(_forceSync);
    layout->addLayout(commands);

    _lastSync->setObjectName(QStringLiteral("lastSyncLabel"));
    // Plain text, so a time string is shown as written and never read as markup.
    _lastSync->setTextFormat(Qt::PlainText);
    _lastSync->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;")
            .arg(caption.name()));
    layout->addWidget(_lastSync);
    // Starts as "Last Sync: Never" until a time is given.
    setLastSyncTime(std::nullopt);

    connect(_refresh, &QPushButton::clicked, this, &ShellSyncBox::refreshRequested);
    connect(_forceSync, &QPushButton::clicked, this, &ShellSyncBox::forceSyncRequested);
}

// Only enables or disables. Nothing here shows progress, and both buttons always share one state.
void ShellSyncBox::setSyncing(bool syncing)
{
    _refresh->setEnabled(!syncing);
    _forceSync->setEnabled(!syncing);
}

void ShellSyncBox::setLastSyncTime(const std::optional<QString> &time)
{
    // nullopt gives "Last Sync: Never"; "10:42" gives "Last Sync: 10:42".
    const QString text = QStringLiteral("Last Sync: ") + time.value_or(QStringLiteral("Never"));
    _lastSync->setText(text);
    // The accessible name follows each change, so assistive tools read the current time and not
    // the first one set.
    _lastSync->setAccessibleName(text);
}

QString ShellSyncBox::lastSyncText() const
{
    // This is the full label text, prefix included, not the bare time.
    return _lastSync->text();
}

} // namespace tessaro
