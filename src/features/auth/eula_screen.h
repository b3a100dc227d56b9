#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

class PrimaryButton;
class ProviderContainer;

// The licence agreement, shown to a signed-in user who has not accepted it yet. The
// screen never navigates: accepting marks the session and the root puts up the shell;
// declining signs out and the root goes back to the sign-in screen.
class EulaScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EulaScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isAccepted() const { return _accepted; }
    bool isLoading() const { return _isLoading; }
    std::optional<QString> errorMessage() const { return _errorMessage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> onAccept();
    void onDecline();
    void render();

    ProviderContainer &_container;
    QPlainTextEdit *_agreement;
    QCheckBox *_acceptBox;
    QLabel *_error;
    QPushButton *_declineButton;
    PrimaryButton *_acceptButton;
    bool _accepted = false;
    bool _isLoading = false;
    std::optional<QString> _errorMessage;
};

} // namespace tessaro
