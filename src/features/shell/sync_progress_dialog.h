#pragma once

#include <QDialog>

class QVariantAnimation;

namespace tessaro {

// The modal spinner of a running forced sync: "Syncing medicines..." and "Please wait.".
// Neither a click outside, Escape nor the window's close button ends it; only the sync
// does, through finish().
class SyncProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SyncProgressDialog(QWidget *parent = nullptr);

    void finish();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_spin;
    bool _finishing = false;
};

} // namespace tessaro
