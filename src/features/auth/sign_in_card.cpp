/*
 * Builds the frosted sign-in card as one vertical column that callers fill with the add methods,
 * in the order the parts should appear from top to bottom. The text labels come from one helper
 * that sets their size, weight, colour and a transparent background over the card's own painting.
 * The error box starts hidden, and only setError() shows or hides it; setError() keeps the last
 * text even when there is no box. The card keeps its width, refits its height to the column
 * whenever the layout or style changes, and paints its own rounded gradient, sheen and outline.
 */
#include "features/auth/sign_in_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/auth/sign_in_field.h"
#include "features/auth/sign_in_palette.h"
#include "features/auth/three_d_medical_cross_animation.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Side margins of the column; the top and bottom margins are set apart in the constructor.
constexpr int padding = 36;

QLabel *textLabel(const QString &text, int pixelSize, bool bold, const QColor &color, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    // Plain text, so any text that looks like markup shows as typed instead of being read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    // The transparent background lets the card's painted gradient show through the label;
    // signin::css keeps the colour's alpha.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(signin::css(color)));
    return label;
}

} // namespace

SignInCard::SignInCard(int width, QWidget *parent)
    : QWidget(parent)
    , _width(width)
    , _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("signInCard"));
    setAccessibleName(tr("Sign-in form"));
    setAttribute(Qt::WA_TranslucentBackground);
    _column->setContentsMargins(padding, 28, padding, 32);
    _column->setSpacing(16);
    // The column is still empty, so this height is only a start; fitHeight() sets the real one as
    // parts are added.
    resize(_width, _column->totalHeightForWidth(_width));
}

void SignInCard::addHeader(const QString &title, const QString &subtitle)
{
    // The cross is made a child of the card, which is how setAnimating() finds it later.
    auto *cross = new ThreeDMedicalCrossAnimation(this);
    _column->addWidget(cross, 0, Qt::AlignHCenter);
    auto *titleLabel = textLabel(title, 30, true, signin::text, this);
    titleLabel->setObjectName(QStringLiteral("signInTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    // Only the spacing changes on a copy of the font textLabel already sized and bolded, so the
    // size and weight stay.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    titleLabel->setFont(titleFont);
    _column->addWidget(titleLabel);
    auto *subtitleLabel = textLabel(subtitle, 14, false, signin::muted, this);
    subtitleLabel->setObjectName(QStringLiteral("signInSubtitle"));
    subtitleLabel->setAlignment(Qt::AlignCenter);
    _column->addWidget(subtitleLabel);
    // Extra gap between the header and whatever is added next, on top of the column's usual
    // spacing.
    _column->addSpacing(12);
}

SignInField *SignInCard::addField(LineIcon icon, const QString &label, const QString &objectName, bool hidden)
{
    auto *field = new SignInField(icon, label, hidden, this);
    field->setObjectName(objectName);
    _column->addWidget(field);
    return field;
}

QLabel *SignInCard::addCaption(const QString &text)
{
    auto *caption = textLabel(text, 13, true, signin::muted, this);
    _column->addWidget(caption);
    return caption;
}

void SignInCard::addWidget(QWidget *widget)
{
    // The card becomes the owner, so the widget is deleted with the card whatever parent it had
    // before.
    widget->setParent(this);
    _column->addWidget(widget);
}

void SignInCard::addErrorBox(const QString &objectName)
{
    _errorBox = new QWidget(this);
    _errorBox->setObjectName(objectName);
    // A plain QWidget paints no style-sheet background without this attribute, so the fill and
    // border would not show.
    _errorBox->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the fill, border and radius on the box itself and off its child
    // labels.
    _errorBox->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(objectName, signin::css(signin::errorFill), signin::css(signin::errorOutline)));
    auto *row = new QHBoxLayout(_errorBox);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto *icon = plainLabel(_errorBox);
    // The pixmap is made at the card's device pixel ratio at this moment, so the 20-pixel icon is
    // sharp on a scaled screen.
    icon->setPixmap(lineIconPixmap(LineIcon::Error, 20, signin::errorIcon, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(icon, 0, Qt::AlignTop);
    _errorText = textLabel(QString(), 14, false, signin::errorText, _errorBox);
    _errorText->setObjectName(objectName + QStringLiteral("Text"));
    // Appended, so the colour and transparent background set by textLabel stay in force.
    _errorText->setStyleSheet(_errorText->styleSheet() + QStringLiteral(" border: none;"));
    _errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives the text all the width beside the fixed icon, so a long message wraps there.
    row->addWidget(_errorText, 1);
    // Hidden until setError() is given a text.
    _errorBox->setVisible(false);
    _column->addWidget(_errorBox);
}

PrimaryButton *SignInCard::addButton(const QString &label, const QString &objectName)
{
    auto *button = new PrimaryButton(label, this);
    button->setObjectName(objectName);
    // Enter on the focused button presses it, as Space does, so the form can be sent from
    // the keyboard alone. Enter in a field still does nothing: the card is no dialog, so
    // it has no default button.
    button->setAutoDefault(true);
    // A little more room above the button than between the other parts.
    _column->addSpacing(4);
    _column->addWidget(button);
    return button;
}

QPushButton *SignInCard::addLinkLine(const QString &lead, const QString &link, const QString &objectName,
                                     std::function<void()> onClick)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    auto *leadLabel = textLabel(lead, 14, false, signin::muted, this);
    // The lead stays on one line right before the link, and the stretches on both sides centre the
    // pair in the row.
    leadLabel->setWordWrap(false);
    row->addWidget(leadLabel);
    auto *button = new QPushButton(link, this);
    button->setObjectName(objectName);
    button->setAccessibleName(link);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " font-size: 14px; font-weight: bold; padding: 2px 0px; }"
                                         "QPushButton:hover { color: %2; text-decoration: underline; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(signin::accent.name(), signin::text.name()));
    // The callback is moved into the lambda, and with the card as context the connection ends when
    // the card is destroyed.
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    row->addWidget(button);
    row->addStretch(1);
    _column->addLayout(row);
    return button;
}

void SignInCard::setError(const std::optional<QString> &text)
{
    // Stored before the check, so error() reports the text even with no error box. An empty
    // QString is still a value and shows an empty box, while nullopt hides it.
    _error = text;
    if (!_errorBox)
        return;
    _errorText->setText(text.value_or(QString()));
    _errorText->setAccessibleName(text.value_or(QString()));
    _errorBox->setAccessibleName(text.value_or(QString()));
    _errorBox->setVisible(text.has_value());
}

void SignInCard::setAnimating(bool animating)
{
    // findChildren searches all descendants, so every cross anywhere in the card is held or
    // released together.
    for (auto *cross : findChildren<ThreeDMedicalCrossAnimation *>())
        cross->setHeld(!animating);
}

bool SignInCard::event(QEvent *event)
{
    // The base handles the event first, so a layout request has been worked through before the
    // height is read.
    const bool handled = QWidget::event(event);
    // The card is a window of its own inside the stage: its height follows its content
    // (an error box that comes or goes) while its width stays fixed.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish)
        fitHeight();
    return handled;
}

void SignInCard::fitHeight()
{
    // Word-wrapped labels make the column height-for-width, so its height is taken at the card's
    // fixed width; otherwise the size hint's height is used.
    const int height = _column->hasHeightForWidth() ? _column->totalHeightForWidth(_width)
                                                    : _column->totalSizeHint().height();
    // The card is resized only on a real change, so a layout request that changes nothing costs no
    // resize.
    if (size() != QSize(_width, height))
        resize(_width, height);
}

void SignInCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels and is not half clipped
    // at the widget's edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    // The fill runs diagonally, from cardFillTop at the top-left corner to cardFillBottom at the
    // bottom-right.
    QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
    fill.setColorAt(0, signin::cardFillTop);
    fill.setColorAt(1, signin::cardFillBottom);
    painter.fillPath(shape, fill);
    // A faint sheen along the top edge, as light catching glass.
    QLinearGradient sheen(bounds.topLeft(), QPointF(bounds.left(), bounds.top() + 120));
    // White at alpha 18 fades to nothing over the top 120 pixels.
    sheen.setColorAt(0, QColor(255, 255, 255, 18));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(shape, sheen);
    painter.setPen(QPen(signin::cardOutline, 1));
    painter.drawPath(shape);
}

} // namespace tessaro
