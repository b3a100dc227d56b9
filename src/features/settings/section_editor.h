#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "base/app_error.h"
#include "core/bookings/booking_actions.h"
#include "shared/widgets/line_icon.h"

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class ErrorCard;
class SettingsRepository;

// What every section editor shares: a progress indicator while loading, the error card
// after a failed load, otherwise the content under the section header; the header's
// action button ("Save Changes" unless told otherwise) reads "Saving…" and cannot be
// pressed while a save runs.
class SectionEditor : public QWidget
{
    Q_OBJECT

public:
    struct Header
    {
        QString title;
        QString subtitle;
        LineIcon icon;
    };

    QPushButton *actionButton() const { return _action; }

protected:
    // `headerOnTop` keeps the header on show while loading or failed (the users list);
    // the other sections show it only with their content, in a scrolling column.
    SectionEditor(std::shared_ptr<SettingsRepository> repository, const Header &header, QWidget *parent,
                  bool headerOnTop = false, const QString &actionLabel = QString(),
                  LineIcon actionIcon = LineIcon::Check);

    // Where the cards go.
    QVBoxLayout *content() const { return _content; }
    SettingsRepository &repository() { return *_repository; }
    std::shared_ptr<SettingsRepository> repositoryShared() const { return _repository; }

    // Shows the state of `_loading`, `_saving` and `_error`.
    void render();
    // A notice of 4 seconds, green for a success and red otherwise.
    void showSnack(const QString &message, bool success = false);
    // Runs when the error card's Retry is pressed.
    virtual void retry() = 0;

    // A load: shows the progress indicator while `request` runs, hands its result to
    // `apply` while the editor is still on screen, and keeps the failure's text for the
    // error card. `clearErrorFirst` clears the previous error as the load starts;
    // otherwise `apply` clears it.
    template <typename T>
    QCoro::Task<void> loadWith(QCoro::Task<T> request, std::function<void(T)> apply,
                               bool clearErrorFirst = true);
    // A save: the save button reads "Saving…" while `request` runs; then `done` runs
    // (even when the editor has gone), and a green `successText` or a red "Failed: "
    // notice shows while the editor is on screen.
    template <typename T>
    QCoro::Task<void> saveWith(QCoro::Task<T> request, QString successText, std::function<void()> done = {});
    // A save the server may have taken is told as not confirmed, never as failed.
    static QString failureText()
    {
        const std::exception_ptr failure = std::current_exception();
        return BookingActions::unconfirmedText(failure).value_or(QStringLiteral("Failed: ")
                                                                 + currentExceptionText(failure));
    }

    bool _loading = false;
    bool _saving = false;
    std::optional<QString> _error;

private:
    std::shared_ptr<SettingsRepository> _repository;
    QString _actionLabel;
    QStackedWidget *_stack;
    QWidget *_progress;
    ErrorCard *_errorCard;
    QWidget *_body;
    QVBoxLayout *_content;
    QPushButton *_action;
};

template <typename T>
QCoro::Task<void> SectionEditor::loadWith(QCoro::Task<T> request, std::function<void(T)> apply,
                                          bool clearErrorFirst)
{
    QPointer<SectionEditor> self(this);
    _loading = true;
    if (clearErrorFirst)
        _error.reset();
    render();
    try {
        T value = co_await std::move(request);
        if (!self)
            co_return;
        apply(std::move(value));
    } catch (...) {
        if (!self)
            co_return;
        _error = currentExceptionText(std::current_exception());
    }
    _loading = false;
    render();
}

template <typename T>
QCoro::Task<void> SectionEditor::saveWith(QCoro::Task<T> request, QString successText,
                                          std::function<void()> done)
{
    QPointer<SectionEditor> self(this);
    _saving = true;
    render();
    try {
        co_await std::move(request);
        if (done)
            done();
        if (self)
            showSnack(successText, true);
    } catch (...) {
        if (self)
            showSnack(failureText());
    }
    if (!self)
        co_return;
    _saving = false;
    render();
}

} // namespace tessaro
