#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"
#include "features/partner_orders/partner_order_rules.h"

class QLineEdit;
class QPushButton;

namespace tessaro {

class PartnerOrdersState;
class SuggestionPopup;

// "Order Request Details": one request with its timeline and lines, and the actions its
// state offers to the side looking at it (the distributor on panel 1, the retailer on
// panel 0). The distributor of a pending request edits the approved quantities and maps
// each line to one of its own medicines before approving: typing in a line's mapping
// field searches every medicine of the store, each offered once. Approving with a line
// left unmapped asks first.
class RequestDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    RequestDetailsDialog(PartnerOrdersState &state, QWidget *noticeHost, const QJsonObject &request,
                         int panel, const QList<MedicineItem> &medicines, QWidget *parent = nullptr);

    // The buttons on show, "Close" first.
    QList<QPushButton *> actionButtons() const { return _buttons; }
    QPushButton *button(b2b::RequestAction action) const;
    QLineEdit *approvedField(int line) const { return _approvedFields.value(line); }
    QLineEdit *mappingField(int line) const { return _mappingFields.value(line); }
    SuggestionPopup *mappingSuggestions(int line) const { return _mappingSuggestions.value(line); }
    const b2b::ApprovedQuantities &approvedQuantities() const { return _approved; }
    const b2b::LineMappings &mappings() const { return _mappings; }
    bool isBusy() const { return _busy; }
    bool editable() const { return _editable; }

    void run(b2b::RequestAction action);
    // While an action runs every button is disabled.
    void setBusy(bool busy);
    // Refused while an action on the request runs: its outcome needs the dialog.
    void reject() override;
    // Whether what this dialog sent last went in place of a kept move: what is on screen
    // did not go, and stays once the kept one is booked.
    void setSentKeptInstead(bool kept) { _sentKeptInstead = kept; }

private:
    bool anyActionRunning() const;
    QWidget *buildLines();
    QLineEdit *buildMappingField(int position, qint64 lineId, const QString &name);
    void setMapping(qint64 lineId, std::optional<qint64> medicineId);
    QCoro::Task<void> searchMapping(int position, QString text);
    QCoro::Task<void> approve();

    PartnerOrdersState &_state;
    QPointer<QWidget> _noticeHost;
    const QJsonObject _request;
    const int _panel;
    const QList<MedicineItem> _medicines;
    const QList<QJsonObject> _lines;
    // None when the request or one of its lines has no integer id: it then opens with
    // "Close" alone, as no path could name it.
    std::optional<qint64> _requestId;
    bool _editable = false;
    bool _busy = false;
    // The unmapped-lines question is on show.
    bool _asking = false;
    bool _sentKeptInstead = false;
    b2b::ApprovedQuantities _approved;
    b2b::LineMappings _mappings;
    QList<QLineEdit *> _approvedFields;
    QList<QLineEdit *> _mappingFields;
    QList<SuggestionPopup *> _mappingSuggestions;
    // Per mapping field: the options on show, and the number of the search last typed,
    // so that an older search's late reply is dropped.
    QList<QList<MedicineItem>> _mappingOptions;
    QList<int> _mappingSearches;
    QList<QPushButton *> _buttons;
    QList<std::pair<b2b::RequestAction, QPushButton *>> _actionButtons;
};

} // namespace tessaro
