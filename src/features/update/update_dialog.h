#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QPixmap>

#include <qcoro/qcorotask.h>

#include "features/update/app_update_info.h"

class QLabel;
class QPushButton;

namespace tessaro {

class ProviderContainer;
class UrlOpener;

// Offers a newer client over the whole window, whose content shows blurred behind it.
// An optional update can be downloaded, postponed ("Later", a tap beside the card,
// Escape) or skipped for good; a mandatory one can only be downloaded and the dialog
// stays on show whatever the user does.
class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    using SkipAction = std::function<QCoro::Task<void>(QString version)>;

    // `onLater` closes the dialog when empty.
    UpdateDialog(AppUpdateInfo info, std::function<void()> onLater, SkipAction onSkip,
                 std::shared_ptr<UrlOpener> opener, QWidget *parent = nullptr);

    const AppUpdateInfo &info() const { return _info; }
    // The card in the middle; a press anywhere else is a tap beside it.
    QWidget *card() const { return _card; }

    // Opens the dialog over the window of `over` with the two actions every caller uses:
    // "Later" closes it, "Skip Version" remembers the version. It deletes itself when
    // closed.
    static UpdateDialog *open(ProviderContainer &container, QWidget *over, const AppUpdateInfo &info);

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> handleDownload();
    QCoro::Task<void> skip();
    void later();
    void coverHostWindow();
    QWidget *versionTag(const QString &label, const QString &value, const QColor &color);

    AppUpdateInfo _info;
    std::function<void()> _onLater;
    SkipAction _onSkip;
    std::shared_ptr<UrlOpener> _opener;
    QWidget *_card = nullptr;
    QLabel *_linkError = nullptr;
    QPixmap _backdrop;
};

} // namespace tessaro
