/*
 * Frames each settings section: a header that holds the action button, and a stack of three pages:
 * a loading bar, the error card and the section's own content. render picks the page from _loading
 * and _error, and disables and relabels the action while _saving. Subclasses put their widgets
 * into content() and connect actionButton(). With headerOnTop the header sits above the stack;
 * otherwise it scrolls with the body inside a scroll area.
 */
#include "features/settings/section_editor.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/settings/error_card.h"
#include "features/settings/section_header.h"
#include "features/settings/settings_form_parts.h"
#include "shared/widgets/busy_focus.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

SectionEditor::SectionEditor(std::shared_ptr<SettingsRepository> repository, const Header &header,
                             QWidget *parent, bool headerOnTop, const QString &actionLabel,
                             LineIcon actionIcon)
    : QWidget(parent)
    , _repository(std::move(repository))
    , _actionLabel(actionLabel.isEmpty() ? QStringLiteral("Save Changes") : actionLabel)
{
    // With no label given, the button reads "Save Changes" and is named "saveButton"; a custom
    // label gets "sectionActionButton".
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
    // A range of 0 to 0 makes the bar an endless busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    progressColumn->addWidget(spinner, 0, Qt::AlignCenter);
    _stack->addWidget(_progress);

    _errorCard = new ErrorCard(_stack);
    // Each subclass defines what retry does, usually calling load again.
    connect(_errorCard, &ErrorCard::retryRequested, this, [this] { retry(); });
    _stack->addWidget(_errorCard);

    // Made without a parent; it ends up owned by the stack or by the scroll area below.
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
    // Runs at the end, so the stack shows the page for the starting flags before any load.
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
    setEnabledKeepingFocus(_action, !_saving, this);
    // While saving, the label is replaced, and the chosen label returns afterwards.
    _action->setText(_saving ? QStringLiteral("Saving…") : _actionLabel);
}

void SectionEditor::showSnack(const QString &message, bool success)
{
    NoticeBar::show(this, message, success ? NoticeKind::Success : NoticeKind::Error);
}

} // namespace tessaro
