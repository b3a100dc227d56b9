#include "features/settings/settings_form_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace settingsform {

namespace {

QString fieldStyle()
{
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
               " padding: 6px 8px; font-size: 13px; color: %3; }"
               "QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %4; }")
        .arg(QColor(0xf8, 0xfa, 0xfc).name(), theme::border.name(), theme::textPrimary.name(),
             theme::primary.name());
}

QWidget *captioned(const QString &label, QWidget *input)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!label.isEmpty()) {
        // The caption is the field's buddy, so "&" would mark a shortcut letter.
        auto *caption = plainLabel(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), box);
        caption->setStyleSheet(
            QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
        caption->setBuddy(input);
        column->addWidget(caption);
    }
    input->setParent(box);
    column->addWidget(input);
    return box;
}

QString buttonStyle(bool filled)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 8px 14px; font-weight: 600; }"
                          "QPushButton:disabled { background: %4; color: %5; border-color: %4; }"
                          "QPushButton:focus { border: 2px solid %6; }")
        .arg(filled ? theme::primary.name() : theme::surface.name(),
             filled ? QStringLiteral("white") : theme::primary.name(), theme::primary.name(),
             theme::disabledFill.name(), theme::disabledText.name(), theme::primaryDark.name());
}

} // namespace

QWidget *row(const QList<QWidget *> &parts)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget *part : parts)
        layout->addWidget(part, 1);
    return line;
}

QLineEdit *lineEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setStyleSheet(fieldStyle());
    return edit;
}

QPlainTextEdit *textEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setStyleSheet(fieldStyle());
    edit->setTabChangesFocus(true);
    return edit;
}

QWidget *field(const QString &label, QLineEdit *edit, const QString &hint)
{
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label.isEmpty() ? hint : label);
    return captioned(label, edit);
}

QWidget *field(const QString &label, QPlainTextEdit *edit, const QString &hint, int maxLines)
{
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(lineHeight * maxLines + 20);
    return captioned(label, edit);
}

QWidget *readOnlyField(const QString &label, const QString &value, const QString &objectName)
{
    auto *edit = new QLineEdit(value);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setAccessibleName(label);
    // The whole value, however narrow the field.
    edit->setToolTip(value);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 6px 8px; font-size: 13px; color: %3; }")
            .arg(QColor(0xf1, 0xf5, 0xf9).name(), theme::border.name(), theme::textMuted.name()));
    return captioned(label, edit);
}

QWidget *readOnlyCopyField(const QString &code)
{
    const QString label = QStringLiteral("Partner Connection Code (Share to connect)");
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto *edit = new QLineEdit(code, box);
    edit->setObjectName(QStringLiteral("partnerCodeField"));
    edit->setReadOnly(true);
    edit->setAccessibleName(label);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 6px 8px; font-size: 13px; font-weight: 700; color: %3; }")
            .arg(QColor(0xf1, 0xf5, 0xf9).name(), theme::border.name(), theme::primary.name()));
    line->addWidget(edit, 1);
    auto *copy = iconButton(LineIcon::Document, theme::primary, QStringLiteral("Copy Code"),
                            QStringLiteral("copyPartnerCodeButton"));
    copy->setParent(box);
    QObject::connect(copy, &QPushButton::clicked, copy, [copy, code] {
        QGuiApplication::clipboard()->setText(code);
        NoticeBar::show(copy, QStringLiteral("Copied Partner Connection Code to clipboard!"),
                        NoticeKind::Accent);
    });
    line->addWidget(copy);
    return captioned(label, box);
}

QCheckBox *toggle(const QString &label, bool value, const QString &objectName)
{
    auto *tile = new QCheckBox(label);
    tile->setObjectName(objectName);
    tile->setAccessibleName(label);
    tile->setChecked(value);
    tile->setFixedWidth(220);
    tile->setCursor(Qt::PointingHandCursor);
    // The switch sits at the right end of the tile.
    tile->setLayoutDirection(Qt::RightToLeft);
    tile->setStyleSheet(
        QStringLiteral("QCheckBox { background: %1; border: 1px solid %2; border-radius: 10px;"
                       " padding: 10px 12px; font-size: 13px; font-weight: 600; color: %3; }"
                       "QCheckBox:checked { background: %4; border-color: %5; }"
                       "QCheckBox:focus { border: 2px solid %5; }")
            .arg(QColor(0xf8, 0xfa, 0xfc).name(), theme::border.name(), theme::textPrimary.name(),
                 QColor(0xe0, 0xf2, 0xf1).name(), theme::primary.name()));
    return tile;
}

QPushButton *outlinedButton(const QString &label, LineIcon icon, const QString &objectName)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, theme::primary), label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(false));
    return button;
}

QPushButton *filledButton(const QString &label, LineIcon icon, const QString &objectName)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, Qt::white), label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(true));
    return button;
}

QPushButton *iconButton(LineIcon icon, const QColor &color, const QString &tooltip, const QString &objectName)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, color), QString());
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(34, 34);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                       " border-radius: 17px; }"
                       "QPushButton:hover, QPushButton:focus { border-color: %1; }")
            .arg(theme::border.name()));
    return button;
}

} // namespace settingsform

SectionHeader::SectionHeader(const QString &title, const QString &subtitle, LineIcon icon,
                             QPushButton *action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeader"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    auto *tile = plainLabel(this);
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAccessibleName(title);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(QColor(0xe0, 0xf2, 0xf1).name()));
    tile->setPixmap(lineIconPixmap(icon, 24, theme::primary, devicePixelRatioF()));
    line->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    auto *subtitleLabel = plainLabel(subtitle, this);
    subtitleLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    line->addLayout(texts, 1);
    action->setParent(this);
    line->addWidget(action);
}

SettingsCard::SettingsCard(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#settingsCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme::surface.name(), theme::border.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 6);
    column->setSpacing(12);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(theme::primary.name()));
    column->addWidget(titleLabel);
    _rows = new QVBoxLayout;
    _rows->setSpacing(12);
    column->addLayout(_rows);
    column->addSpacing(12);
}

void SettingsCard::addRow(QWidget *row)
{
    row->setParent(this);
    _rows->addWidget(row);
}

ErrorCard::ErrorCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorCard"));
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(10);
    auto *icon = plainLabel(this);
    icon->setAccessibleName(QStringLiteral("Error"));
    icon->setPixmap(lineIconPixmap(LineIcon::Error, 44, theme::error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    _message = plainLabel(this);
    _message->setObjectName(QStringLiteral("errorCardMessage"));
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    _message->setMaximumWidth(480);
    _message->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    column->addWidget(_message, 0, Qt::AlignHCenter);
    auto *retry = settingsform::filledButton(QStringLiteral("Retry"), LineIcon::Refresh,
                                             QStringLiteral("errorCardRetryButton"));
    retry->setParent(this);
    connect(retry, &QPushButton::clicked, this, &ErrorCard::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
}

void ErrorCard::setMessage(const QString &message)
{
    _message->setText(message);
    _message->setAccessibleName(message);
}

QString ErrorCard::message() const
{
    return _message->text();
}

SectionEditor::SectionEditor(std::shared_ptr<SettingsRepository> repository, const Header &header,
                             QWidget *parent, bool headerOnTop, const QString &actionLabel,
                             LineIcon actionIcon)
    : QWidget(parent)
    , _repository(std::move(repository))
    , _actionLabel(actionLabel.isEmpty() ? QStringLiteral("Save Changes") : actionLabel)
{
    _action = settingsform::filledButton(_actionLabel, actionIcon,
                                         actionLabel.isEmpty() ? QStringLiteral("saveButton")
                                                               : QStringLiteral("sectionActionButton"));
    auto *headerWidget = new SectionHeader(header.title, header.subtitle, header.icon, _action);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    if (headerOnTop) {
        headerWidget->setParent(this);
        outer->addWidget(headerWidget);
    }
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack, 1);

    _progress = new QWidget(_stack);
    auto *progressColumn = new QVBoxLayout(_progress);
    auto *spinner = new QProgressBar(_progress);
    spinner->setObjectName(QStringLiteral("sectionProgress"));
    spinner->setAccessibleName(QStringLiteral("Loading"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    progressColumn->addWidget(spinner, 0, Qt::AlignCenter);
    _stack->addWidget(_progress);

    _errorCard = new ErrorCard(_stack);
    connect(_errorCard, &ErrorCard::retryRequested, this, [this] { retry(); });
    _stack->addWidget(_errorCard);

    _body = new QWidget;
    _content = new QVBoxLayout(_body);
    _content->setContentsMargins(0, 0, 8, 0);
    _content->setSpacing(16);
    if (headerOnTop) {
        _stack->addWidget(_body);
    } else {
        headerWidget->setParent(_body);
        _content->addWidget(headerWidget);
        auto *scroll = new QScrollArea(_stack);
        scroll->setObjectName(QStringLiteral("sectionScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The section's fields are the Tab stops, and bring themselves into view.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(_body);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        _body->setObjectName(QStringLiteral("sectionBody"));
        _body->setStyleSheet(QStringLiteral("QWidget#sectionBody { background: transparent; }"));
        _stack->addWidget(scroll);
    }
    render();
}

void SectionEditor::render()
{
    if (_loading)
        _stack->setCurrentWidget(_progress);
    else if (_error) {
        _errorCard->setMessage(*_error);
        _stack->setCurrentWidget(_errorCard);
    } else
        _stack->setCurrentIndex(2);
    _action->setEnabled(!_saving);
    _action->setText(_saving ? QStringLiteral("Saving…") : _actionLabel);
}

void SectionEditor::showSnack(const QString &message, bool success)
{
    NoticeBar::show(this, message, success ? NoticeKind::Success : NoticeKind::Error);
}

} // namespace tessaro
