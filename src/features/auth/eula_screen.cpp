/*
 * Builds the licence screen: a diagonal gradient backdrop behind a white rounded card that holds a
 * fixed header, the scrolling read-only agreement, an acceptance check box, an error line and the
 * Decline and Accept buttons. The constructor lays everything out once. After that, three fields
 * (the tick, the loading flag and the optional error message) are all that changes, and render()
 * turns them into the error line's text and visibility and the accept button's loading look and
 * press handler. Ticking the box and each step of onAccept change those fields and call render()
 * again, while Decline only starts a sign-out.
 */
#include "features/auth/eula_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/eula_agreement.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The layout never gives the card more than this many pixels of width, however wide the window;
// the rest goes to the gradient.
constexpr int maxCardWidth = 800;

// The white card in the middle of the gradient.
class EulaCard : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    // Only a rounded shape with 16-pixel corners is filled and no frame is drawn, so the parent's
    // gradient stays visible at the card's corners; antialiasing keeps the curves smooth.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(shape, theme::surface);
    }
};

QCoro::Task<void> signOut(ProviderContainer &container)
{
    // Nobody waits for the sign-out; a failure is written to the debug console.
    try {
        // The coroutine resumes after this await, so the container must outlive it, not just the
        // screen.
        co_await container.read(authStateProvider).logout();
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Sign-out failed: ") + errorText(error));
    }
}

} // namespace

// Each child is created without a parent here and reparented to the card below. The order of the
// column's add calls fixes the vertical order: header, agreement, divider, check box, error line,
// buttons.
EulaScreen::EulaScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _agreement(new QPlainTextEdit)
    , _acceptBox(new QCheckBox(QStringLiteral(
          "I accept and agree to all terms and conditions of this End-User License Agreement.")))
    , _error(plainLabel())
    , _declineButton(new QPushButton(QStringLiteral("Decline")))
    , _acceptButton(new PrimaryButton(QStringLiteral("I Accept & Continue")))
{
    setObjectName(QStringLiteral("eulaScreen"));
    setAccessibleName(tr("End-User License Agreement"));

    auto *outer = new QHBoxLayout(this);
    // The 32-pixel margins keep a band of gradient visible around the card on every side.
    outer->setContentsMargins(32, 32, 32, 32);
    auto *card = new EulaCard(this);
    card->setObjectName(QStringLiteral("eulaCard"));
    card->setMaximumWidth(maxCardWidth);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(14);

    // Header: stays in place while the agreement scrolls.
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *icon = plainLabel(card);
    icon->setObjectName(QStringLiteral("eulaIcon"));
    // The icon is drawn at the widget's device pixel ratio so the 40-pixel pixmap stays sharp on
    // high-density screens.
    icon->setPixmap(lineIconPixmap(LineIcon::Document, 40, theme::primary, devicePixelRatioF()));
    icon->setFixedSize(40, 40);
    // Top alignment keeps the icon level with the title when the subtitle wraps onto more lines.
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = plainLabel(QStringLiteral("End-User License Agreement"), card);
    title->setObjectName(QStringLiteral("eulaTitle"));
    title->setAccessibleName(title->text());
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textPrimary.name()));
    titles->addWidget(title);
    auto *subtitle = plainLabel(
        QStringLiteral("Please read the agreement and accept it to start using Morvane Zevo."), card);
    subtitle->setObjectName(QStringLiteral("eulaSubtitle"));
    subtitle->setAccessibleName(subtitle->text());
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(theme::textMuted.name()));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    _agreement->setParent(card);
    _agreement->setObjectName(QStringLiteral("eulaText"));
    _agreement->setAccessibleName(QStringLiteral("End-User License Agreement"));
    _agreement->setReadOnly(true);
    // Plain text, so nothing in the agreement is read as markup.
    _agreement->setPlainText(eulaAgreementText());
    // The scroll bar is always shown as a cue that there is more to read. Lines wrap to the
    // widget's width, so no horizontal bar is needed.
    _agreement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _agreement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _agreement->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 10px 6px 10px 14px; font-size: 13px; }")
            .arg(theme::background.name(), theme::textPrimary.name(), theme::border.name()));
    // Stretch 1 gives the agreement all leftover height; the header, check box and buttons keep
    // their natural size.
    column->addWidget(_agreement, 1);

    auto *divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("eulaDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::border.name()));
    column->addWidget(divider);

    _acceptBox->setParent(card);
    _acceptBox->setObjectName(QStringLiteral("eulaAcceptBox"));
    _acceptBox->setAccessibleName(_acceptBox->text());
    _acceptBox->setCursor(Qt::PointingHandCursor);
    _acceptBox->setStyleSheet(QStringLiteral("QCheckBox { color: %1; font-size: 14px; spacing: 10px; }")
                                  .arg(theme::textPrimary.name()));
    // The tick is mirrored in _accepted and render() re-decides the button. Unticking while a
    // request runs does not cancel it.
    connect(_acceptBox, &QCheckBox::toggled, this, [this](bool checked) {
        _accepted = checked;
        render();
    });
    column->addWidget(_acceptBox);

    _error->setParent(card);
    _error->setObjectName(QStringLiteral("eulaError"));
    // Plain text format, so an error message is never interpreted as rich text.
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(theme::error.name()));
    column->addWidget(_error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The leading stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    _declineButton->setParent(card);
    _declineButton->setObjectName(QStringLiteral("eulaDeclineButton"));
    _declineButton->setAccessibleName(_declineButton->text());
    _declineButton->setFlat(true);
    _declineButton->setCursor(Qt::PointingHandCursor);
    _declineButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 15px; font-weight: 600;"
                                                 " padding: 12px 20px; border: none; border-radius: 10px; }"
                                                 "QPushButton:hover, QPushButton:focus { background: %2; }")
                                      .arg(theme::textMuted.name(), theme::background.name()));
    connect(_declineButton, &QPushButton::clicked, this, [this] { onDecline(); });
    buttons->addWidget(_declineButton, 0, Qt::AlignVCenter);
    _acceptButton->setParent(card);
    _acceptButton->setObjectName(QStringLiteral("eulaAcceptButton"));
    buttons->addWidget(_acceptButton);
    column->addLayout(buttons);

    // Because _accepted starts false, this first render hides the error line and leaves the accept
    // button with no press handler.
    render();
}

// Rebuilds all dynamic state from the three fields and can be called any number of times. An error
// message that is present but empty still makes the line visible.
void EulaScreen::render()
{
    _error->setText(_errorMessage.value_or(QString()));
    _error->setAccessibleName(_errorMessage.value_or(QString()));
    _error->setVisible(_errorMessage.has_value());
    _acceptButton->setLoading(_isLoading);
    // Enabled only while the box is ticked and no request is under way.
    if (_accepted && !_isLoading)
        _acceptButton->setOnPressed([this] { onAccept(); });
    else
        _acceptButton->setOnPressed(nullptr);
}

QCoro::Task<void> EulaScreen::onAccept()
{
    // The guard turns null if the screen is destroyed during the await; after that, no member may
    // be touched.
    QPointer<EulaScreen> self(this);
    _isLoading = true;
    _errorMessage.reset();
    render();

    bool failed = false;
    try {
        co_await _container.read(authStateProvider).acceptTerms();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // The server's own message is not shown here: whatever failed, the user can retry.
    if (failed)
        _errorMessage = QStringLiteral("Failed to accept terms. Please try again.");
    // Loading ends on both paths; on success the error stays cleared.
    _isLoading = false;
    render();
}

void EulaScreen::onDecline()
{
    // No loading or error state is set for declining, and the Decline button stays enabled.
    signOut(_container);
}

// The gradient is rebuilt on each paint from the current size, so after a resize it still runs
// exactly from the top-left corner to the bottom-right one.
void EulaScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient diagonal(QPointF(0, 0), QPointF(width(), height()));
    diagonal.setColorAt(0, theme::primary);
    diagonal.setColorAt(1, theme::navy);
    painter.fillRect(rect(), diagonal);
}

} // namespace tessaro
