#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class PartnerOrdersState;

// Panel 2 of the B2B Smart Orders page: connect by partner code, answer the connection
// requests of other businesses, and block or disconnect connected partners. Both lists
// are short (a business has a few partners), so their rows are plain widgets.
class PartnerNetworkView : public QWidget
{
    Q_OBJECT

public:
    explicit PartnerNetworkView(PartnerOrdersState &state, QWidget *parent = nullptr);

    QLineEdit *codeField() const { return _code; }
    QPushButton *connectButton() const { return _connect; }

    void render();

    QCoro::Task<void> sendPartnerRequest(QString code);
    QCoro::Task<void> respondPartnerRequest(qint64 id, QString status);
    QCoro::Task<void> blockPartner(qint64 connectionId);
    QCoro::Task<void> removePartner(qint64 connectionId);

private:
    void connectPressed();
    void fillPending();
    void fillPartners();

    PartnerOrdersState &_state;
    QLineEdit *_code = nullptr;
    QPushButton *_connect = nullptr;
    QLabel *_pendingBadge = nullptr;
    QVBoxLayout *_pendingRows = nullptr;
    QVBoxLayout *_partnerRows = nullptr;
    QList<QJsonObject> _shownPending;
    QList<QJsonObject> _shownPartners;
    bool _built = false;
};

} // namespace tessaro
