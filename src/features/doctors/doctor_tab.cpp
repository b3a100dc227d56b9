/*
 * Builds the doctors and commissions page: a list of referral doctors on the left and, on the
 * right, the period bar, four summary figures and the commission cards. All data lives in the
 * shared DoctorsState. The tab only sends it requests (load, select, settle, create, update,
 * delete) and redraws from its fields each time it signals changed. The tab's own date state is
 * _dateRange, the picked period; without one, loadCommissions asks for today by the injected
 * clock. Coroutines that use the tab after an await hold a QPointer to it and stop if it is gone.
 */
#include "features/doctors/doctor_tab.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/doctors/commission_list.h"
#include "features/doctors/doctors_state.h"
#include "features/parties/party_error_text.h"
#include "features/parties/party_dialogs.h"
#include "features/parties/party_widgets.h"
#include "features/doctors/register_doctor_dialog.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

namespace {

const QColor pageTeal{0x0f, 0x76, 0x6e};
const QColor salesBlue{0x03, 0x69, 0xa1};
const QColor dueAmber{0xd9, 0x77, 0x06};
const QColor slate{0x64, 0x74, 0x8b};

QString mutedStyle()
{
    // The shared style for secondary text in a doctor row: the hospital, licence and phone lines.
    return QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name());
}

QPushButton *barButton(LineIcon icon, const QString &text, const QString &name, const QColor &fill,
                       QWidget *parent)
{
    // A valid fill gives a solid button with a white icon and text. Passing an invalid QColor(),
    // as the Filter Dates button does, gives the white, bordered variant with a primary-coloured
    // icon.
    auto *button =
        new QPushButton(lineIconAsIcon(icon, fill.isValid() ? Qt::white : theme::textPrimary), text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    if (fill.isValid())
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 8px; padding: 8px 14px; font-weight: 600; }")
                                  .arg(fill.name()));
    else
        button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1;"
                                             " border-radius: 8px; padding: 8px 14px; font-weight: 600; }")
                                  .arg(theme::border.name()));
    return button;
}

} // namespace

DoctorTab::DoctorTab(ProviderContainer &container, Clock now, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _doctors(container.readShared(doctorsStateProvider))
    , _now(std::move(now))
{
    setObjectName(QStringLiteral("doctorTab"));
    setAccessibleName(QStringLiteral("Doctors & Commissions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left: the doctors.
    const PartyListPane pane = buildPartyListPane(
        {.paneName = QStringLiteral("doctorListPane"),
         .icon = LineIcon::Shield,
         .iconColor = pageTeal,
         .title = QStringLiteral("Referral Doctors"),
         .titleName = QStringLiteral("doctorListTitle"),
         .titleStyle = QStringLiteral("font-size: 16px; font-weight: 700;"),
         .busyName = QStringLiteral("doctorsLoading"),
         .busyAccessibleName = QStringLiteral("Loading doctors"),
         .listName = QStringLiteral("doctorList")},
        [this](QWidget *left) {
            // The pane calls back for its header button, so the Register Doctor button is created
            // inside the left pane and opens the add dialog.
            auto *add = barButton(LineIcon::Add, QStringLiteral("Register Doctor"),
                                  QStringLiteral("registerDoctorButton"), pageTeal, left);
            connect(add, &QPushButton::clicked, this, [this] { showAddDoctorDialog(); });
            return add;
        },
        this);
    // The pane's busy bar, list widget and layout are kept so render and renderDoctors can refill
    // them later.
    _doctorsLoading = pane.busy;
    _doctorList = pane.list;
    _doctorLayout = pane.listLayout;
    row->addWidget(pane.pane);

    // Right: the period, the figures, the records.
    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(20, 16, 20, 0);
    rightColumn->setSpacing(14);
    auto *bar = new QHBoxLayout;
    auto *calendar = plainLabel(right);
    calendar->setPixmap(lineIconPixmap(LineIcon::CalendarMonth, 20, pageTeal, devicePixelRatioF()));
    bar->addWidget(calendar);
    // Created empty; render sets its text from the picked range or from the report on screen.
    _periodLabel = partyLabel(QString(), QStringLiteral("commissionPeriodLabel"),
                              QStringLiteral("font-size: 15px; font-weight: 700;"), right);
    bar->addWidget(_periodLabel, 1);
    _settle = barButton(LineIcon::Check, QStringLiteral("Settle Outstanding"),
                        QStringLiteral("settleOutstandingButton"), pageTeal, right);
    connect(_settle, &QPushButton::clicked, this, [this] { confirmSettlement(); });
    bar->addWidget(_settle);
    auto *filter = barButton(LineIcon::Today, QStringLiteral("Filter Dates"),
                             QStringLiteral("filterDatesButton"), QColor(), right);
    connect(filter, &QPushButton::clicked, this, [this] { selectDateRange(); });
    bar->addWidget(filter);
    rightColumn->addLayout(bar);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(
        summaryCard(salesBlue, LineIcon::Analytics, QStringLiteral("TOTAL SALES REFERRED"), &_totalSales), 1);
    cards->addWidget(
        summaryCard(dueAmber, LineIcon::Wallet, QStringLiteral("OUTSTANDING OWED"), &_outstanding), 1);
    cards->addWidget(summaryCard(pageTeal, LineIcon::Check, QStringLiteral("SETTLED PAID"), &_settled), 1);
    cards->addWidget(summaryCard(slate, LineIcon::Receipt, QStringLiteral("TOTAL BILLS REFERRED"), &_count),
                     1);
    // The four captions share the summaryCaption name, so each figure label gets its own object
    // name to tell them apart.
    _totalSales->setObjectName(QStringLiteral("totalSalesValue"));
    _outstanding->setObjectName(QStringLiteral("outstandingValue"));
    _settled->setObjectName(QStringLiteral("settledValue"));
    _count->setObjectName(QStringLiteral("billCountValue"));
    rightColumn->addLayout(cards);

    // A stack of three pages (busy bar, card list and empty message); render shows exactly one of
    // them.
    _records = new QStackedWidget(right);
    _records->setObjectName(QStringLiteral("commissionRecords"));
    _recordsBusy = new QWidget(_records);
    auto *busyColumn = new QVBoxLayout(_recordsBusy);
    busyColumn->addStretch(1);
    busyColumn->addWidget(partyBusyBar(QStringLiteral("commissionsLoading"),
                                       QStringLiteral("Loading commissions"), _recordsBusy),
                          0, Qt::AlignCenter);
    busyColumn->addStretch(1);
    _records->addWidget(_recordsBusy);
    _list = new CommissionListView(_records);
    _records->addWidget(_list);
    _recordsEmpty =
        new EmptyState(lineIconAsIcon(LineIcon::Receipt, theme::textMuted), QString(),
                       QStringLiteral("No commission records found for this period"), nullptr, _records);
    _recordsEmpty->setObjectName(QStringLiteral("noCommissionRecords"));
    _records->addWidget(_recordsEmpty);
    rightColumn->addWidget(_records, 1);
    row->addWidget(right, 1);

    // render reports every run to this object through ran().
    _redraws = new PageRedraw(this, [] {});
    // The tab redraws on every change of the state. The first render runs at once so the page
    // shows the current state. start is deferred to the event loop, so the constructor returns
    // before any request begins.
    connect(_doctors.get(), &DoctorsState::changed, this, &DoctorTab::render);
    render();
    QTimer::singleShot(0, this, [this] { start(); });
}

DoctorTab::~DoctorTab() = default;

namespace {

// Hides a summary card's icon while the card is too narrow for it and its figure.
class NarrowCardIcon : public QObject
{
public:
    // Card width in pixels below which the icon is hidden.
    static constexpr int narrowest = 200;

    // Parented to the card, so the filter is destroyed along with the card it watches.
    NarrowCardIcon(QWidget *icon, QObject *card)
        : QObject(card)
        , _icon(icon)
    {}

protected:
    // Installed only on a card frame, so the watched object is a QWidget. Returning false lets the
    // card still handle every event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            _icon->setVisible(static_cast<QWidget *>(watched)->width() >= narrowest);
        return false;
    }

private:
    QWidget *_icon;
};

} // namespace

QWidget *DoctorTab::summaryCard(const QColor &accent, LineIcon icon, const QString &label, QLabel **value)
{
    // Builds one summary card and stores its figure label through value, so the constructor can
    // keep the pointer for render.
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("commissionSummaryCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#commissionSummaryCard { background: white; border: 1px solid %1;"
                       " border-radius: 12px; }")
            .arg(theme::border.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *square = plainLabel(card);
    square->setFixedSize(40, 40);
    square->setAlignment(Qt::AlignCenter);
    // The icon square is the accent colour at alpha 28 of 255, a faint tint behind the full-colour
    // icon.
    square->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;")
            .arg(QColor(accent.red(), accent.green(), accent.blue(), 28).name(QColor::HexArgb)));
    square->setPixmap(lineIconPixmap(icon, 22, accent, devicePixelRatioF()));
    row->addWidget(square);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Four cards share the pane: on a 1366 pixel screen the caption takes two lines
    // ("TOTAL SALES / REFERRED") and the icon gives its room to the figure, rather than
    // either being cut or the window growing.
    QLabel *caption = partyLabel(
        label, QStringLiteral("summaryCaption"),
        QStringLiteral("font-size: 10px; font-weight: 700; color: %1;").arg(theme::textMuted.name()), card);
    caption->setWordWrap(true);
    // The Ignored horizontal policy lets the label shrink below its text's width instead of
    // forcing the card, and so the window, wider.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(caption);
    *value =
        partyLabel(QString(), QString(),
                   QStringLiteral("font-size: 19px; font-weight: 800; color: %1;").arg(accent.name()), card);
    (*value)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(*value);
    row->addLayout(texts, 1);
    // The filter hides the square when the card is resized below NarrowCardIcon::narrowest,
    // leaving the room to the figure.
    card->installEventFilter(new NarrowCardIcon(square, card));
    return card;
}

QCoro::Task<void> DoctorTab::start()
{
    QPointer<DoctorTab> self(this);
    // Doctors load first, so the commission report is requested only after the list has arrived.
    // The tab may be destroyed while it waits, hence the check before going on.
    co_await _doctors->loadDoctors();
    if (self)
        loadCommissions();
}

CommissionDays DoctorTab::currentDays() const
{
    // A picked range wins. Otherwise both ends are today in local time by the injected clock, so a
    // single-day report is requested.
    if (_dateRange)
        return *_dateRange;
    const QDate today = _now().toLocalTime().date();
    return CommissionDays{today, today};
}

void DoctorTab::loadCommissions()
{
    const CommissionDays days = currentDays();
    _doctors->loadCommissionsReport(serverDate(days.start), serverDate(days.end));
}

void DoctorTab::render()
{
    // The doctor rows are rebuilt only when the doctors, the selection or their loading flag
    // differ from the last drawn snapshot, because rebuilding deletes and recreates every row
    // widget. A change of the report alone leaves the rows untouched.
    _redraws->ran();
    const DoctorsFields &state = _doctors->fields();
    _doctorsLoading->setVisible(state.isDoctorsLoading);
    if (!_drawnDoctors || _drawnDoctors->doctors != state.doctors
        || _drawnDoctors->selectedDoctorId != state.selectedDoctorId
        || _drawnDoctors->isDoctorsLoading != state.isDoctorsLoading)
        renderDoctors(state);
    _drawnDoctors = state;

    // A report is shown only with the doctor it was loaded for: a reply for A never
    // stands under B's name.
    const std::optional<DoctorCommissionsResult> report = state.selectedCommissions();
    // A picked range is shown as picked. Otherwise the label takes the days of the loaded report,
    // read back from its period strings.
    std::optional<CommissionDays> shownDays = _dateRange;
    if (!shownDays && report && state.commissionsPeriod)
        shownDays = daysOfPeriod(state.commissionsPeriod->startDate, state.commissionsPeriod->endDate);
    const QDate today = _now().toLocalTime().date();
    // Without a picked period the label names the day of the report on screen, which a
    // report loaded before midnight keeps until the next load.
    _periodLabel->setText(_dateRange ? periodLabel(_dateRange, today)
                                     : periodLabel(std::nullopt, shownDays ? shownDays->start : today));
    const CommissionFigures figures = commissionFigures(report);
    _totalSales->setText(figures.totalSales);
    _outstanding->setText(figures.outstanding);
    _settled->setText(figures.settled);
    _count->setText(figures.count);
    // The button appears only with a selected doctor whose report shows a positive outstanding
    // amount. A zero or absent report hides it.
    _settle->setVisible(state.selectedDoctorId && report && report->summary.outstandingCommissions.sign() > 0);
    // A settlement under way: pressing again would only settle the same days again.
    _settle->setEnabled(!state.isSubmitting);
    const QString settleText =
        state.isSubmitting ? QStringLiteral("Settling…") : QStringLiteral("Settle Outstanding");
    _settle->setText(settleText);
    _settle->setAccessibleName(settleText);

    // setRecords resets the model and so the view; comparing first skips that reset when a change
    // elsewhere in the state leaves the records equal.
    const QList<DoctorCommissionRecord> records = report ? report->records : QList<DoctorCommissionRecord>{};
    if (_list->commissionModel()->records() != records)
        _list->commissionModel()->setRecords(records);
    // Loading takes priority: the busy bar shows even over old records. An empty list after a
    // finished load shows the empty message.
    if (state.isCommissionsLoading)
        _records->setCurrentWidget(_recordsBusy);
    else if (!records.isEmpty())
        _records->setCurrentWidget(_list);
    else
        _records->setCurrentWidget(_recordsEmpty);
}

void DoctorTab::renderDoctors(const DoctorsFields &state)
{
    // Every old item is removed, spacers included, which have no widget and are simply deleted.
    // Widgets are hidden at once but deleted later, because this can run from inside a row's own
    // click handler, when selecting changes the state.
    while (QLayoutItem *item = _doctorLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // While doctors are still loading, an empty list shows nothing, so "No doctors registered yet"
    // does not appear before the first reply.
    if (state.doctors.isEmpty()) {
        if (!state.isDoctorsLoading) {
            auto *empty = new EmptyState(lineIconAsIcon(LineIcon::HospitalCross, theme::textMuted), QString(),
                                         QStringLiteral("No doctors registered yet"), nullptr, _doctorList);
            empty->setObjectName(QStringLiteral("noDoctors"));
            _doctorLayout->addWidget(empty, 1);
        }
        return;
    }
    QPointer<DoctorTab> self(this);
    for (const DoctorModel &doctor : state.doctors) {
        const bool selected = state.selectedDoctorId == doctor.id;
        const qint64 id = doctor.id;
        // The row runs this callback, so it holds a QPointer rather than this. Selecting first and
        // then loading asks for the report of the current days under the new selection.
        auto *rowWidget = new PartyRow(
            [self, id] {
                if (!self)
                    return;
                self->_doctors->selectDoctor(id);
                self->loadCommissions();
            },
            selected, _doctorList);
        rowWidget->setObjectName(QStringLiteral("doctorRow"));
        rowWidget->setProperty("doctorId", id);
        rowWidget->setAccessibleName(doctor.name);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(8, 10, 4, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The texts give way to the row's width (ending in an ellipsis, whole in a
        // tooltip): a row wider than the list would scroll it sideways.
        texts->addWidget(partyElidedLabel(
            doctor.name, QStringLiteral("doctorRowName"),
            QStringLiteral("font-size: 13px; font-weight: %1;").arg(selected ? 700 : 500), rowWidget));
        if (doctor.hospitalName && !doctor.hospitalName->isEmpty())
            texts->addWidget(partyElidedLabel(*doctor.hospitalName, QStringLiteral("doctorRowHospital"),
                                              mutedStyle(), rowWidget));
        if (doctor.licenseId && !doctor.licenseId->isEmpty())
            texts->addWidget(partyElidedLabel(QStringLiteral("License: ") + *doctor.licenseId,
                                              QStringLiteral("doctorRowLicense"), mutedStyle(), rowWidget));
        if (doctor.phone && !doctor.phone->isEmpty())
            texts->addWidget(
                partyLabel(*doctor.phone, QStringLiteral("doctorRowPhone"), mutedStyle(), rowWidget));
        row->addLayout(texts, 1);
        row->addWidget(partyLabel(doctorRateText(doctor.commissionRate), QStringLiteral("doctorRateBadge"),
                                  QStringLiteral("background: #e0f2fe; color: #0369a1; border-radius: 6px;"
                                                 " padding: 2px 6px; font-size: 11px; font-weight: 700;"),
                                  rowWidget));
        auto *edit = partyIconButton(LineIcon::Document, pageTeal, QStringLiteral("Edit"),
                                     QStringLiteral("editDoctorButton"), rowWidget);
        // Named for its row: a screen reader walking the list hears which doctor.
        edit->setAccessibleName(QStringLiteral("Edit doctor ") + doctor.name);
        // The doctor is captured by value, so the dialog opens with the doctor as this row drew
        // it, even if the state has changed since.
        connect(edit, &QToolButton::clicked, this, [this, doctor] { showEditDoctorDialog(doctor); });
        row->addWidget(edit);
        auto *remove = partyIconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete"),
                                       QStringLiteral("deleteDoctorButton"), rowWidget);
        remove->setAccessibleName(QStringLiteral("Delete doctor ") + doctor.name);
        connect(remove, &QToolButton::clicked, this, [this, doctor] { confirmDeleteDoctor(doctor); });
        row->addWidget(remove);
        _doctorLayout->addWidget(rowWidget);
    }
    // The stretch keeps the rows packed at the top of the list.
    _doctorLayout->addStretch(1);
}

QCoro::Task<void> DoctorTab::selectDateRange()
{
    QPointer<DoctorTab> self(this);
    const QDate today = _now().toLocalTime().date();
    const CommissionDays bounds = pickerBounds(today);
    // The picker opens on the previous pick, or on today to today when there is none.
    const CommissionDays initial = _dateRange.value_or(CommissionDays{today, today});
    DateRangeDialogOptions options;
    // The picker's last day is the end of pickerBounds, so days up to 1 January of next year can
    // be picked.
    options.today = bounds.end;
    options.earliest = bounds.start;
    options.accent = pageTeal;
    // The ready ranges count from the picker's last day, which here lies in next year.
    options.showShortcuts = false;
    const std::optional<DateRange> picked = co_await _container.read(dateRangePickerProvider)
                                                .pick(this, DateRange{initial.start, initial.end}, options);
    if (!self || !picked)
        co_return;
    // The range is stored and rendered before the load, so the label shows the new days at once
    // while the report is requested.
    _dateRange = CommissionDays{picked->start, picked->end};
    render();
    loadCommissions();
}

QCoro::Task<void> DoctorTab::confirmSettlement()
{
    QPointer<DoctorTab> self(this);
    const DoctorsFields state = _doctors->fields();
    const std::optional<DoctorModel> doctor = state.selectedDoctor();
    const std::optional<DoctorCommissionsResult> report = state.selectedCommissions();
    // Settling needs a selected doctor, its report and the period that report was loaded for;
    // without any one of them there is nothing to settle.
    if (!doctor || !state.selectedDoctorId || !report || !state.commissionsPeriod)
        co_return;
    const ExactAmount outstanding = report->summary.outstandingCommissions;
    // A zero or negative outstanding amount has nothing to pay, and a submission in progress must
    // not be started twice.
    if (outstanding.sign() <= 0 || state.isSubmitting)
        co_return;
    // The days the report on screen was loaded for, not today's: a report of "Today"
    // loaded before midnight is settled for the day it shows.
    const CommissionPeriod period = *state.commissionsPeriod;
    const CommissionDays days = daysOfPeriod(period.startDate, period.endDate);

    // A QPointer, because the box is a child of the tab and can be destroyed while the question is
    // up.
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("confirmSettlementDialog"));
    box->setWindowTitle(QStringLiteral("Confirm Settlement"));
    box->setAccessibleName(QStringLiteral("Confirm Settlement"));
    box->setText(settlementQuestion(outstanding, doctor->name, days.start, days.end));
    // Plain text, so a doctor name is shown as typed and never read as markup.
    box->setTextFormat(Qt::PlainText);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("settleCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    QPushButton *confirm = box->addButton(QStringLiteral("Settle && Clear"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("settleConfirm"));
    confirm->setAccessibleName(QStringLiteral("Settle & Clear"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 6px; padding: 6px 14px; }")
                               .arg(pageTeal.name()));
    // A quick Enter must never settle the money owed.
    openOnSafeAnswer(box, cancel);
    co_await awaitDialogOutcome(box);
    // Only the confirm button counts as yes; closing the box or a box already destroyed both count
    // as no.
    const bool yes = box && box->clickedButton() == confirm;
    if (box)
        box->deleteLater();
    if (!self || !yes)
        co_return;
    // The selection may have moved while the question was up.
    if (_doctors->fields().selectedDoctorId != period.doctorId)
        co_return;
    // The period and the amount are the ones shown in the question, not values read again after
    // the wait.
    co_await _doctors->settleCommissions(period.startDate, period.endDate, outstanding);
}

QCoro::Task<void> DoctorTab::showAddDoctorDialog()
{
    // A new doctor has no id, so runDoctorDialog sends the form as a create.
    co_await runDoctorDialog(new RegisterDoctorDialog(DoctorFormMode::Register, std::nullopt, this),
                             std::nullopt);
}

QCoro::Task<void> DoctorTab::showEditDoctorDialog(DoctorModel doctor)
{
    // The doctor's id makes the save an update of that doctor.
    co_await runDoctorDialog(new RegisterDoctorDialog(DoctorFormMode::Edit, doctor, this), doctor.id);
}

QCoro::Task<void> DoctorTab::runDoctorDialog(QPointer<RegisterDoctorDialog> dialog,
                                             std::optional<qint64> doctorId)
{
    // The dialog stays open while saving. Each saveRequested starts a save, and only a successful
    // save closes the dialog through accept.
    connect(dialog, &RegisterDoctorDialog::saveRequested, this,
            [this, dialog, doctorId](const QByteArray &body) { saveDoctor(dialog, doctorId, body); });
    // Once the dialog has closed by any route, it is deleted later if it still exists.
    co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> DoctorTab::saveDoctor(QPointer<RegisterDoctorDialog> dialog, std::optional<qint64> doctorId,
                                        QByteArray body)
{
    QPointer<DoctorTab> self(this);
    // A copy of the shared state, so the state outlives the tab if the tab is destroyed during the
    // request.
    std::shared_ptr<DoctorsState> doctors = _doctors;
    try {
        if (doctorId)
            co_await doctors->updateDoctor(*doctorId, body);
        else
            co_await doctors->createDoctor(body);
    } catch (...) {
        // A dialog closed meanwhile shows nothing; the page's result dialog still does.
        if (dialog) {
            // On failure the dialog leaves its saving state so the clerk can correct the form and
            // try again. The message starts "Failed" for an edit and "Failed to register doctor"
            // for a new doctor.
            dialog->setSaving(false);
            const QString prefix =
                doctorId ? QStringLiteral("Failed") : QStringLiteral("Failed to register doctor");
            NoticeBar::show(dialog, partyErrorText(prefix, std::current_exception()), NoticeKind::Error);
        }
        co_return;
    }
    // On success the dialog closes, and the report is loaded again if the tab still exists.
    if (dialog)
        dialog->accept();
    if (self)
        loadCommissions();
}

QCoro::Task<void> DoctorTab::confirmDeleteDoctor(DoctorModel doctor)
{
    QPointer<DoctorTab> self(this);
    // Nothing is deleted unless the clerk confirms and the tab still exists.
    const bool confirmed = co_await confirmPartyDeletion(this, QStringLiteral("Delete Doctor"), doctor.name);
    if (!self || !confirmed)
        co_return;
    try {
        co_await _doctors->deleteDoctor(doctor.id);
    } catch (...) {
        // Already the state's error, which the page's result dialog shows.
    }
}

} // namespace tessaro
