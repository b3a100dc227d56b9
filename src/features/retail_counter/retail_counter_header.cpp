// The counter's header: the bill number and date, the Patient, Doctor, Address and
// Reg.No. fields, and the button that registers a doctor.
#include "features/retail_counter/retail_counter_page.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "features/lookups/shared_lookups.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_counter_look.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale_flow.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

QLineEdit *RetailCounterPage::headerField(const QString &objectName, const QString &caption)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 2px 4px;"
                       " background: transparent; }"
                       "QLineEdit:focus { border-bottom: 2px solid %2; }")
            .arg(QStringLiteral("#94a3b8"), theme::primary.name()));
    watchKeys(field);
    return field;
}

QWidget *RetailCounterPage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("posHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#posHeader { %1 }").arg(posPanelStyle()));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    _billNumber = posLabel(QString(), header, QStringLiteral("posBillNumber"));
    _billNumber->setStyleSheet(QStringLiteral("font-weight: 700;"));
    _date = posLabel(QString(), header, QStringLiteral("posDate"));
    _patient = headerField(QStringLiteral("posPatientField"), QStringLiteral("Patient"));
    _doctor = headerField(QStringLiteral("posDoctorField"), QStringLiteral("Doctor"));
    _address = headerField(QStringLiteral("posAddressField"), QStringLiteral("Address"));
    _regNo = headerField(QStringLiteral("posRegNoField"), QStringLiteral("Reg.No."));

    grid->addWidget(_billNumber, 0, 0, 1, 2);
    grid->addWidget(posLabel(QStringLiteral("Patient : "), header), 1, 0);
    grid->addWidget(_patient, 1, 1);
    grid->addWidget(posLabel(QStringLiteral("Doctor  : "), header), 2, 0);
    auto *doctorRow = new QHBoxLayout;
    doctorRow->setSpacing(4);
    doctorRow->addWidget(_doctor, 1);
    _addDoctor = new QToolButton(header);
    _addDoctor->setObjectName(QStringLiteral("posAddDoctorButton"));
    _addDoctor->setToolTip(QStringLiteral("Add Doctor"));
    _addDoctor->setAccessibleName(QStringLiteral("Add Doctor"));
    _addDoctor->setIcon(lineIconAsIcon(LineIcon::Add, theme::primaryDark));
    _addDoctor->setIconSize(QSize(16, 16));
    _addDoctor->setAutoRaise(true);
    _addDoctor->setCursor(Qt::PointingHandCursor);
    watchKeys(_addDoctor);
    doctorRow->addWidget(_addDoctor);
    grid->addLayout(doctorRow, 2, 1);
    grid->addWidget(_date, 0, 3, 1, 2);
    grid->addWidget(posLabel(QStringLiteral("Address : "), header), 1, 3);
    grid->addWidget(_address, 1, 4);
    grid->addWidget(posLabel(QStringLiteral("Reg.No. : "), header), 2, 3);
    grid->addWidget(_regNo, 2, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(4, 1);

    // The header's texts live in the counter's state, so a change of page keeps them.
    connect(_patient, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.fields.patientText = text;
        updatePartyOptions(_patient);
    });
    connect(_doctor, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.fields.doctorText = text;
        updatePartyOptions(_doctor);
    });
    connect(_addDoctor, &QToolButton::clicked, &_flow, &RetailSaleFlow::showAddDoctorDialog);
    buildPartyOptions();
    connect(_address, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.fields.addressText = text; });
    connect(_regNo, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.fields.regNoText = text; });
    // Enter walks the header as the clerk fills it: Patient, Doctor, then the search.
    connect(_patient, &QLineEdit::returnPressed, this, [this] { _doctor->setFocus(Qt::OtherFocusReason); });
    connect(_doctor, &QLineEdit::returnPressed, this, &RetailCounterPage::focusSearch);
    return header;
}

void RetailCounterPage::renderHeader()
{
    const LookupLists &lookups = _state.lookups();
    setPosLabelText(_billNumber, QStringLiteral("Bill No. : %1  |  Today's Bills: %2")
                                     .arg(lookups.nextInvoiceNumber().value_or(QStringLiteral("AUTO-GEN")),
                                          QString::number(lookups.todayInvoiceCount())));
    setPosLabelText(_date, QStringLiteral("Date    : ")
                               + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    const RetailCounterFields &retail = _state.fields;
    setPosFieldText(_patient, retail.patientText);
    setPosFieldText(_doctor, retail.doctorText);
    setPosFieldText(_address, retail.addressText);
    setPosFieldText(_regNo, retail.regNoText);
    setPosFieldText(_searchRow->field(), retail.searchText);
}

} // namespace tessaro
