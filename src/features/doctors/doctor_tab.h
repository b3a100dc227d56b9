#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/doctors/commission_view.h"
#include "features/doctors/doctors_fields.h"
#include "shared/widgets/line_icon.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class CommissionListView;
class DoctorsState;
class PageRedraw;
class ProviderContainer;
class RegisterDoctorDialog;

// "Doctors & Commissions": the referring doctors on the left, the selected doctor's
// commissions of a period on the right, with their settlement. The tab holds only the
// picked period; everything else is the doctors' state's, on whose changes alone it
// redraws.
class DoctorTab : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit DoctorTab(ProviderContainer &container, Clock now = &QDateTime::currentDateTime,
                       QWidget *parent = nullptr);
    ~DoctorTab() override;

    std::optional<CommissionDays> pickedPeriod() const { return _dateRange; }

    // The tab's actions, as its buttons run them.
    QCoro::Task<void> selectDateRange();
    QCoro::Task<void> confirmSettlement();
    QCoro::Task<void> showAddDoctorDialog();
    QCoro::Task<void> showEditDoctorDialog(DoctorModel doctor);
    QCoro::Task<void> confirmDeleteDoctor(DoctorModel doctor);

private:
    QCoro::Task<void> start();
    void loadCommissions();
    CommissionDays currentDays() const;
    QCoro::Task<void> runDoctorDialog(QPointer<RegisterDoctorDialog> dialog, std::optional<qint64> doctorId);
    QCoro::Task<void> saveDoctor(QPointer<RegisterDoctorDialog> dialog, std::optional<qint64> doctorId,
                                 QByteArray body);
    void render();
    void renderDoctors(const DoctorsFields &fields);
    QWidget *summaryCard(const QColor &accent, LineIcon icon, const QString &label, QLabel **value);

    ProviderContainer &_container;
    std::shared_ptr<DoctorsState> _doctors;
    Clock _now;
    std::optional<CommissionDays> _dateRange;

    QProgressBar *_doctorsLoading = nullptr;
    QWidget *_doctorList = nullptr;
    QVBoxLayout *_doctorLayout = nullptr;
    QLabel *_periodLabel = nullptr;
    QPushButton *_settle = nullptr;
    QLabel *_totalSales = nullptr;
    QLabel *_outstanding = nullptr;
    QLabel *_settled = nullptr;
    QLabel *_count = nullptr;
    QStackedWidget *_records = nullptr;
    QWidget *_recordsBusy = nullptr;
    QWidget *_recordsEmpty = nullptr;
    CommissionListView *_list = nullptr;
    PageRedraw *_redraws = nullptr;
    std::optional<DoctorsFields> _drawnDoctors;
};

} // namespace tessaro
