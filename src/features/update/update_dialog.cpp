/*
 * Builds and runs the update dialog: a frameless, window-modal dialog as large as its host window
 * that paints a blurred snapshot of that window under a dark veil, with a centred card holding a
 * badge, title, message, version tags, optional notes, a link error line and buttons. The look,
 * texts and buttons depend on whether the update is mandatory: a mandatory one has no Skip or
 * Later buttons and ignores reject and close. An event filter on the host keeps the dialog over
 * it, and open wires skipping to the UpdateService.
 */
#include "features/update/update_dialog.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/update/update_service.h"
#include "features/update/url_opener.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Accent colours: rose marks a mandatory update, cyan an optional one.
const QColor rose{0xe1, 0x1d, 0x48};
const QColor cyan{0x06, 0xb6, 0xd4};
// Caps the notes area; longer notes scroll inside it.
constexpr int notesMaxHeight = 120;

// An invalid fill (a default QColor, as Skip and Later pass) gives an outlined button on the
// surface colour; a valid one gives a filled button with white text.
QPushButton *dialogButton(const QString &label, const QString &objectName, const QColor &fill,
                          QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    const bool filled = fill.isValid();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                       " padding: 10px 16px; font-weight: 700; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(filled ? fill.name() : theme::surface.name(),
                 filled ? QStringLiteral("white") : theme::textPrimary.name(),
                 filled ? fill.name() : theme::border.name(), theme::primaryDark.name()));
    return button;
}

} // namespace

UpdateDialog::UpdateDialog(AppUpdateInfo info, std::function<void()> onLater, SkipAction onSkip,
                           std::shared_ptr<UrlOpener> opener, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , _info(std::move(info))
    , _onLater(std::move(onLater))
    , _onSkip(std::move(onSkip))
    , _opener(std::move(opener))
{
    const bool mandatory = _info.mandatory;
    const QColor accent = mandatory ? rose : cyan;
    const QString title =
        mandatory ? QStringLiteral("Critical Update Required") : QStringLiteral("New Update Available");
    const QString message =
        mandatory ? QStringLiteral(
            "A critical update has been released. Please install this update before continuing.")
                  : QStringLiteral("An update is available for Morvane Zevo. Check out what is new!");
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setAccessibleDescription(message);
    // Blocks input to the host window while the dialog is open.
    setWindowModality(Qt::WindowModal);

    // The outer layout centres the card; everything around it is backdrop, and a press there
    // counts as a tap beside the card.
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("updateCard"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setFixedWidth(420);
    _card->setStyleSheet(QStringLiteral("QWidget#updateCard { background: %1; border: 2px solid %2;"
                                        " border-radius: 18px; }")
                             .arg(theme::surface.name(), accent.name()));
    auto *glow = new QGraphicsDropShadowEffect(_card);
    glow->setBlurRadius(36);
    glow->setOffset(0, 0);
    QColor glowColor = accent;
    // A translucent glow in the accent colour, centred because the offset is zero.
    glowColor.setAlpha(110);
    glow->setColor(glowColor);
    _card->setGraphicsEffect(glow);
    outer->addWidget(_card, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(28, 26, 28, 22);
    column->setSpacing(12);

    auto *badge = plainLabel(_card);
    badge->setObjectName(QStringLiteral("updateBadge"));
    badge->setAccessibleName(mandatory ? QStringLiteral("Critical update") : QStringLiteral("Update"));
    // The 32px radius is half the 64px side, which makes the badge round.
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = accent;
    tint.setAlpha(36);
    badge->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 32px;")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(tint.alpha()));
    badge->setPixmap(
        lineIconPixmap(mandatory ? LineIcon::Shield : LineIcon::CloudSync, 34, accent, devicePixelRatioF()));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *titleLabel = plainLabel(title, _card);
    titleLabel->setObjectName(QStringLiteral("updateTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    column->addWidget(titleLabel);

    auto *messageLabel = plainLabel(message, _card);
    messageLabel->setObjectName(QStringLiteral("updateMessage"));
    messageLabel->setAccessibleName(message);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::textMuted.name()));
    column->addWidget(messageLabel);

    auto *tags = new QHBoxLayout;
    tags->setSpacing(8);
    tags->addStretch(1);
    tags->addWidget(versionTag(QStringLiteral("Current"), QString::fromLatin1(appVersion), theme::textMuted));
    auto *arrow = plainLabel(QStringLiteral("→"), _card);
    arrow->setAccessibleName(QStringLiteral("to"));
    arrow->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(theme::textMuted.name()));
    tags->addWidget(arrow);
    tags->addWidget(versionTag(QStringLiteral("Latest"), _info.latestVersion, accent));
    tags->addStretch(1);
    column->addLayout(tags);

    // The heading and notes area appear only when the server sent notes.
    if (!_info.releaseNotes.isEmpty()) {
        auto *heading = plainLabel(QStringLiteral("What's New:"), _card);
        heading->setObjectName(QStringLiteral("updateNotesHeading"));
        heading->setStyleSheet(
            QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
        column->addWidget(heading);
        // Created without a parent; setWidget below hands it to the scroll area.
        auto *notes = new QWidget;
        auto *noteLines = new QVBoxLayout(notes);
        noteLines->setContentsMargins(0, 0, 0, 0);
        noteLines->setSpacing(4);
        for (const QString &note : _info.releaseNotes) {
            auto *line = plainLabel(QStringLiteral("✓ ") + note, notes);
            // Plain text, so markup in notes from the server is shown as typed.
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(true);
            line->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::textPrimary.name()));
            noteLines->addWidget(line);
        }
        auto *scroll = new QScrollArea(_card);
        scroll->setObjectName(QStringLiteral("updateNotes"));
        scroll->setAccessibleName(QStringLiteral("What's New:"));
        scroll->setWidget(notes);
        // Lets the notes take the scroll area's width so that long lines wrap instead of scrolling
        // sideways.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(notesMaxHeight);
        // Clears the backgrounds of the scroll area and its viewport so the card shows through.
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        column->addWidget(scroll);
    }

    // Hidden until a download is attempted with a link that is not a web address.
    _linkError = plainLabel(QStringLiteral("The download link is not valid."), _card);
    _linkError->setObjectName(QStringLiteral("updateLinkError"));
    _linkError->setAccessibleName(_linkError->text());
    _linkError->setAlignment(Qt::AlignCenter);
    _linkError->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::error.name()));
    _linkError->hide();
    column->addWidget(_linkError);

    auto *download =
        dialogButton(mandatory ? QStringLiteral("Update Now") : QStringLiteral("Download Update"),
                     QStringLiteral("updateDownloadButton"), accent, _card);
    // Enter triggers the download.
    download->setDefault(true);
    connect(download, &QPushButton::clicked, this, [this] { handleDownload(); });
    column->addWidget(download);

    if (!mandatory) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *skipButton =
            dialogButton(QStringLiteral("Skip Version"), QStringLiteral("updateSkipButton"), QColor(), _card);
        connect(skipButton, &QPushButton::clicked, this, [this] { skip(); });
        auto *laterButton =
            dialogButton(QStringLiteral("Later"), QStringLiteral("updateLaterButton"), QColor(), _card);
        connect(laterButton, &QPushButton::clicked, this, [this] { later(); });
        row->addWidget(skipButton, 1);
        row->addWidget(laterButton, 1);
        column->addLayout(row);
    }

    // Watching the host window lets eventFilter keep the dialog over it as it moves or resizes.
    if (parent)
        parent->window()->installEventFilter(this);
}

UpdateDialog *UpdateDialog::open(ProviderContainer &container, QWidget *over, const AppUpdateInfo &info)
{
    std::shared_ptr<UpdateService> service = container.readShared(updateServiceProvider);
    auto skipAction = [service](QString version) -> QCoro::Task<void> {
        co_await service->skipVersion(version);
    };
    // An empty onLater makes later() fall back to QDialog::reject, which closes the dialog.
    auto *dialog = new UpdateDialog(info, {}, std::move(skipAction), container.readShared(urlOpenerProvider),
                                    over ? over->window() : nullptr);
    // Deleted once closed, so the caller must not keep the returned pointer past that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

QWidget *UpdateDialog::versionTag(const QString &label, const QString &value, const QColor &color)
{
    // E.g. ("Latest", "2.1.0") gives the text "Latest: 2.1.0" and the object name
    // "updateTagLatest".
    auto *tag = plainLabel(label + QStringLiteral(": ") + value, _card);
    tag->setObjectName(QStringLiteral("updateTag") + label);
    tag->setAccessibleName(tag->text());
    tag->setTextFormat(Qt::PlainText);
    // The background is the colour with alpha 30; the text and border use it in full.
    tag->setStyleSheet(
        QStringLiteral("background: rgba(%1,%2,%3,30); color: %4; border: 1px solid %4;"
                       " border-radius: 8px; padding: 4px 10px; font-weight: 700; font-size: 12px;")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.name()));
    return tag;
}

QCoro::Task<void> UpdateDialog::handleDownload()
{
    // With no link the button does nothing and no error is shown.
    if (_info.downloadUrl.isEmpty())
        co_return;
    // Strict mode makes a link with invalid characters an invalid URL, which the check below then
    // rejects.
    const QUrl url(_info.downloadUrl, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        _linkError->show();
        co_return;
    }
    _linkError->hide();
    // The dialog stays open whatever the opener says: a mandatory update has no other
    // way on, and an optional one can still be postponed.
    _opener->open(url);
    co_return;
}

QCoro::Task<void> UpdateDialog::skip()
{
    // The awaited skip action may outlast the dialog; the guard keeps later() from running on a
    // deleted object.
    QPointer<UpdateDialog> self(this);
    if (_onSkip)
        co_await _onSkip(_info.latestVersion);
    // Only optional updates have the Skip button, so this later() closes the dialog when onLater
    // is empty.
    if (self)
        later();
}

void UpdateDialog::later()
{
    if (_onLater)
        _onLater();
    else
        QDialog::reject();
}

void UpdateDialog::reject()
{
    // Escape and every other way of dismissing: a mandatory update cannot be put off.
    if (!_info.mandatory)
        QDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent *event)
{
    // Blocks closing from the title bar or the window manager while the update is mandatory.
    if (_info.mandatory)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void UpdateDialog::mousePressEvent(QMouseEvent *event)
{
    // The card's geometry is in the dialog's own coordinates, like the press position; reject does
    // nothing for a mandatory update.
    if (!_card->geometry().contains(event->position().toPoint()))
        reject();
    QDialog::mousePressEvent(event);
}

bool UpdateDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only follows the window; taking a new picture of it here would repaint it, which
    // moves and resizes it again on some platforms, and the two would chase each other.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && isVisible())
        setGeometry(parentWidget()->geometry());
    return QDialog::eventFilter(watched, event);
}

void UpdateDialog::showEvent(QShowEvent *event)
{
    // Sized and given its backdrop before it is shown, so its first frame already covers the host.
    coverHostWindow();
    QDialog::showEvent(event);
}

void UpdateDialog::coverHostWindow()
{
    QWidget *host = parentWidget();
    if (!host) {
        resize(560, 520);
        return;
    }
    // A cheap blur, taken once: the window shrunk and stretched back smoothly.
    if (_backdrop.isNull()) {
        // The filter is off during the grab, so any Resize or Move the grab raises on the host is
        // not followed.
        host->removeEventFilter(this);
        const QPixmap shot = host->grab();
        host->installEventFilter(this);
        if (!shot.isNull()) {
            // E.g. a 1280×800 shot shrinks to 128×80 and is stretched back to 1280×800; expandedTo
            // keeps a very small shot from shrinking to zero size.
            const QSize small = (shot.size() / 10).expandedTo(QSize(1, 1));
            _backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    // Runs on every show; the snapshot taken on the first show is reused afterwards.
    setGeometry(host->geometry());
}

void UpdateDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Without a snapshot, when there is no host or the grab failed, the theme background is
    // painted instead.
    if (!_backdrop.isNull())
        painter.drawPixmap(rect(), _backdrop);
    else
        painter.fillRect(rect(), theme::background);
    // A translucent dark veil over the backdrop sets the card apart.
    painter.fillRect(rect(), QColor(15, 23, 42, 90));
}

} // namespace tessaro
