#pragma once

#include <optional>

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class PartnerOrdersState;

// "Create Purchase Request": a partner, named lines with quantities and remarks, sent
// as one order request. Its key is the session's for a request to that partner, so every
// retry, from this dialog or another, is the same request to the server until it is
// settled. It cannot be dismissed while a request runs.
class CreateRequestDialog : public QDialog
{
    Q_OBJECT

public:
    CreateRequestDialog(PartnerOrdersState &state, QWidget *noticeHost,
                        const QList<QJsonObject> &initialItems, QWidget *parent = nullptr);

    // The key of this dialog's last try; empty before its first.
    const QString &idempotencyKey() const { return _idempotencyKey; }
    void setSentKey(const QString &key) { _idempotencyKey = key; }
    std::optional<qint64> chosenPartner() const { return _partnerId; }
    const QList<QJsonObject> &lines() const { return _lines; }
    QComboBox *partnerChoice() const { return _partner; }
    QLabel *partnersLoading() const { return _loadingPartners; }
    QLineEdit *remarksField() const { return _remarks; }
    QPushButton *submitButton() const { return _submit; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *addItemButton() const { return _addItem; }
    bool isBusy() const { return _busy; }

    void submit();
    // While a submit runs: both actions disabled, a spinner in place of Submit's label.
    void setBusy(bool busy);
    // Refused while a request runs.
    void reject() override;

private:
    void renderPartners();
    void renderLines();
    // The keys into line `index`'s name, or onto Add Item when there is no such line.
    void focusLine(int index);

    PartnerOrdersState &_state;
    QPointer<QWidget> _noticeHost;
    QString _idempotencyKey;
    std::optional<qint64> _partnerId;
    QList<QJsonObject> _lines;
    QList<QJsonObject> _shownPartners;
    bool _busy = false;

    QComboBox *_partner = nullptr;
    QLabel *_loadingPartners = nullptr;
    QLabel *_partnerCaption = nullptr;
    QVBoxLayout *_lineRows = nullptr;
    QLineEdit *_remarks = nullptr;
    QPushButton *_addItem = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_submit = nullptr;
};

} // namespace tessaro
