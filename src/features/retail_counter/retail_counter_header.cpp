/*
 * Builds the counter's header panel and keeps its fields tied to the shared state. Each edit of
 * Patient, Doctor, Address or Reg.No. is pushed into the state as it is typed, and render() writes
 * the state's texts back. The Patient and Doctor fields each own a suggestion popup.
 * updatePartyOptions refills the matching choice list from the state whenever the field is edited
 * or gains focus. A row chosen in the popup is mapped back through that same list, so a choice
 * always refers to the list last shown. Keys on the two party fields pass first through the
 * counter's key watcher, then through this header's eventFilter, which takes Enter only while a
 * popup is open.
 */
#include "features/retail_counter/retail_counter_header.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "base/iso_date_time.h"
#include "features/lookups/lookup_lists.h"
#include "features/retail_counter/retail_counter_look.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/suggestion_popup.h"

namespace tessaro {

namespace {

// The fixed size handed to both suggestion popups.
constexpr int partyOptionsWidth = 320;
constexpr int partyOptionsHeight = 200;

// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

RetailCounterHeader::RetailCounterHeader(RetailCounterState &state, QObject *keyWatcher, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _keyWatcher(keyWatcher)
{
    // The #posHeader selector matches only this widget, so the panel border is not repeated around
    // every child label and field. WA_StyledBackground makes a plain QWidget paint that
    // style-sheet background at all.
    setObjectName(QStringLiteral("posHeader"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#posHeader { %1 }").arg(posPanelStyle()));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    // Left empty here; render() fills the bill number and date.
    _billNumber = posLabel(QString(), this, QStringLiteral("posBillNumber"));
    _billNumber->setStyleSheet(QStringLiteral("font-weight: 700;"));
    _date = posLabel(QString(), this, QStringLiteral("posDate"));
    _patient = headerField(QStringLiteral("posPatientField"), QStringLiteral("Patient"));
    _doctor = headerField(QStringLiteral("posDoctorField"), QStringLiteral("Doctor"));
    _address = headerField(QStringLiteral("posAddressField"), QStringLiteral("Address"));
    _regNo = headerField(QStringLiteral("posRegNoField"), QStringLiteral("Reg.No."));

    grid->addWidget(_billNumber, 0, 0, 1, 2);
    grid->addWidget(posLabel(QStringLiteral("Patient : "), this), 1, 0);
    grid->addWidget(_patient, 1, 1);
    grid->addWidget(posLabel(QStringLiteral("Doctor  : "), this), 2, 0);
    auto *doctorRow = new QHBoxLayout;
    doctorRow->setSpacing(4);
    doctorRow->addWidget(_doctor, 1);
    _addDoctor = new QToolButton(this);
    _addDoctor->setObjectName(QStringLiteral("posAddDoctorButton"));
    _addDoctor->setToolTip(QStringLiteral("Add Doctor"));
    _addDoctor->setAccessibleName(QStringLiteral("Add Doctor"));
    _addDoctor->setIcon(lineIconAsIcon(LineIcon::Add, theme::primaryDark));
    _addDoctor->setIconSize(QSize(16, 16));
    _addDoctor->setAutoRaise(true);
    _addDoctor->setCursor(Qt::PointingHandCursor);
    // The button also goes through the key watcher, so the counter's keys still work while it
    // holds the focus.
    _addDoctor->installEventFilter(_keyWatcher);
    doctorRow->addWidget(_addDoctor);
    grid->addLayout(doctorRow, 2, 1);
    grid->addWidget(_date, 0, 3, 1, 2);
    grid->addWidget(posLabel(QStringLiteral("Address : "), this), 1, 3);
    grid->addWidget(_address, 1, 4);
    grid->addWidget(posLabel(QStringLiteral("Reg.No. : "), this), 2, 3);
    grid->addWidget(_regNo, 2, 4);
    // Only the two field columns stretch, and evenly. Column 2 stays empty as a gap of at least 24
    // between the left and right halves.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(4, 1);

    // textEdited fires only for the clerk's edits, not for setText, so render() writing the state
    // back does not loop into the state or refresh the options.
    connect(_patient, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.setPatientText(text);
        updatePartyOptions(_patient);
    });
    connect(_doctor, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.setDoctorText(text);
        updatePartyOptions(_doctor);
    });
    connect(_addDoctor, &QToolButton::clicked, this, &RetailCounterHeader::addDoctorRequested);
    // This needs _patient and _doctor already built, and it runs after headerField has installed
    // the key watcher on them.
    buildPartyOptions();
    connect(_address, &QLineEdit::textEdited, &_state, &RetailCounterState::setAddressText);
    connect(_regNo, &QLineEdit::textEdited, &_state, &RetailCounterState::setRegNoText);
    // Enter walks the header as the clerk fills it: Patient, Doctor, then the search.
    connect(_patient, &QLineEdit::returnPressed, this, [this] { _doctor->setFocus(Qt::OtherFocusReason); });
    // With no popup open, Enter reaches here directly. With one open, handlePartyFieldEvent emits
    // returnPressed itself after choosing.
    connect(_doctor, &QLineEdit::returnPressed, this, &RetailCounterHeader::doneWithHeader);
}

// A transparent field with only a bottom border, which thickens to the theme's primary colour
// while focused.
QLineEdit *RetailCounterHeader::headerField(const QString &objectName, const QString &caption)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 2px 4px;"
                       " background: transparent; }"
                       "QLineEdit:focus { border-bottom: 2px solid %2; }")
            .arg(QStringLiteral("#94a3b8"), theme::primary.name()));
    field->installEventFilter(_keyWatcher);
    return field;
}

void RetailCounterHeader::buildPartyOptions()
{
    // The option lists float over the page and never take the focus from their field.
    QWidget *page = parentWidget() ? parentWidget() : this;
    _patientPopup = new SuggestionPopup(_patient, page, partyOptionsWidth, partyOptionsHeight);
    _patientPopup->setObjectName(QStringLiteral("posPatientOptions"));
    _patientPopup->setAccessibleName(QStringLiteral("Patient options"));
    _doctorPopup = new SuggestionPopup(_doctor, page, partyOptionsWidth, partyOptionsHeight);
    _doctorPopup->setObjectName(QStringLiteral("posDoctorOptions"));
    _doctorPopup->setAccessibleName(QStringLiteral("Doctor options"));
    // The popup reports a row index. choosePartyOption maps it back through the choice list that
    // filled the popup.
    connect(_patientPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_patient, row); });
    connect(_doctorPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_doctor, row); });
    // Installed again, in this order, so that the counter's keys come first and the
    // header sees Enter before the option list does.
    for (QLineEdit *field : {_patient, _doctor}) {
        // Installing a filter Qt already holds moves it to the front rather than adding it twice.
        // The field ends up with the watcher first, then the header, then older filters.
        field->installEventFilter(this);
        field->installEventFilter(_keyWatcher);
    }
}

bool RetailCounterHeader::eventFilter(QObject *watched, QEvent *event)
{
    // The static_cast holds because watched was just matched against the two line edits.
    if ((watched == _patient || watched == _doctor)
        && handlePartyFieldEvent(static_cast<QLineEdit *>(watched), event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool RetailCounterHeader::handlePartyFieldEvent(QLineEdit *field, QEvent *event)
{
    SuggestionPopup *popup = field == _patient ? _patientPopup : _doctorPopup;
    // Entering a field that already holds text shows its matches at once, without a key typed.
    if (event->type() == QEvent::FocusIn) {
        updatePartyOptions(field);
    } else if (event->type() == QEvent::FocusOut) {
        // The state is told which field was left. False is still returned, so the line edit gets
        // its own focus-out as well.
        if (field == _patient)
            _state.leavePatientField();
        else
            _state.leaveDoctorField();
    } else if (event->type() == QEvent::KeyPress && popup->isOpen()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (isEnter(key)) {
            // The highlighted option, then on: Patient to Doctor, Doctor to the search.
            choosePartyOption(field, popup->currentRow());
            popup->dismiss();
            // Emitting by hand repeats what an unfiltered Enter does: Patient moves to Doctor, and
            // Doctor emits doneWithHeader. Returning true keeps the line edit from emitting it a
            // second time.
            emit field->returnPressed();
            return true;
        }
    }
    return false;
}

void RetailCounterHeader::updatePartyOptions(QLineEdit *field)
{
    const bool patient = field == _patient;
    QList<LookupItem> &choices = patient ? _patientChoices : _doctorChoices;
    // The choices are stored so that label i and choice i stay aligned. Upper-casing changes only
    // the shown label, not the item the state receives.
    choices = patient ? _state.patientOptions(field->text()) : _state.doctorOptions(field->text());
    QStringList labels;
    labels.reserve(choices.size());
    for (const LookupItem &item : std::as_const(choices))
        labels << item.name.toUpper();
    (patient ? _patientPopup : _doctorPopup)->setSuggestions(labels);
}

void RetailCounterHeader::choosePartyOption(QLineEdit *field, int row)
{
    const QList<LookupItem> &choices = field == _patient ? _patientChoices : _doctorChoices;
    // A row of -1 or past the end of the list, which the Enter path can pass, does nothing.
    if (row < 0 || row >= choices.size())
        return;
    const LookupItem chosen = choices[row];
    if (field == _patient)
        _state.choosePatient(chosen);
    else
        _state.chooseDoctor(chosen);
}

void RetailCounterHeader::render()
{
    const LookupLists &lookups = _state.lookups();
    // Without a next invoice number the label reads, for example, "Bill No. : AUTO-GEN  |  Today's
    // Bills: 3".
    setPosLabelText(_billNumber, QStringLiteral("Bill No. : %1  |  Today's Bills: %2")
                                     .arg(lookups.nextInvoiceNumber().value_or(QStringLiteral("AUTO-GEN")),
                                          QString::number(lookups.todayInvoiceCount())));
    // The date is read from the clock on each render, so a redraw after midnight shows the new
    // day.
    setPosLabelText(_date, QStringLiteral("Date    : ") + dayText(QDate::currentDate()));
    const RetailCounterFields &retail = _state.fields();
    // Equal texts are skipped. This keeps the cursor and selection of a field being typed in,
    // which setText would reset.
    setPosFieldText(_patient, retail.patientText);
    setPosFieldText(_doctor, retail.doctorText);
    setPosFieldText(_address, retail.addressText);
    setPosFieldText(_regNo, retail.regNoText);
}

} // namespace tessaro
