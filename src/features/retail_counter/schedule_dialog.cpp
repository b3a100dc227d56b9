/*
 * Builds the alert that stops a scheduled medicine from being added until its prescription details
 * are entered. textFor() picks, per schedule, the icon, colour, texts, whether a Reg. No. row is
 * shown and the button labels. The constructor hands the icon, colour, title and first line to
 * ShellAlertDialog, then appends the second line, one ticked or crossed row per requirement, the
 * note and the buttons, in that order. The focus target is worked out once at construction and
 * kept in _target for the caller to read after the dialog closes.
 */
#include "features/retail_counter/schedule_dialog.h"

#include <QLabel>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The Schedule H icon colour; H1 and X use theme::error instead.
const QColor amber{0xf5, 0x9e, 0x0b};

// Filled by brace initialisation in textFor(), so each return there must list its values in this
// member order.
struct ScheduleText
{
    LineIcon icon;
    QColor iconColor;
    QString title;
    QString firstLine;
    QString secondLine;
    // Whether a second requirement row for the prescription or Reg. No. is shown; only H1 leaves
    // it out.
    bool asksRegNo;
    QString note;
    // Empty: the dialog has no "Cancel".
    QString cancel;
    QString proceed;
};

// H and Other both break out to the Schedule H text after the switch, so any schedule other than X
// and H1 gets the amber icon and asks for both doctor and Reg. No.
ScheduleText textFor(DrugSchedule schedule, const QString &name)
{
    const QString fillBoth = QStringLiteral("Fill in Doctor and Reg.No. fields above, then try again.");
    switch (schedule) {
    case DrugSchedule::X:
        return {LineIcon::Warning,
                theme::error,
                ScheduleDialog::titleFor(schedule),
                name + QStringLiteral(" is a Schedule X (Narcotic / Controlled Substance)."),
                QStringLiteral("The following are MANDATORY before dispensing:"),
                true,
                fillBoth,
                QString(),
                QStringLiteral("Fill Details")};
    case DrugSchedule::H1:
        return {LineIcon::Document,
                theme::error,
                ScheduleDialog::titleFor(schedule),
                name + QStringLiteral(" is a Schedule H1 drug."),
                QStringLiteral("Schedule H1 requires a valid prescription and patient record."),
                false,
                QStringLiteral("Fill in the Doctor field above, then try again."),
                QStringLiteral("Cancel"),
                QStringLiteral("Add Doctor")};
    case DrugSchedule::H:
    case DrugSchedule::Other:
        break;
    }
    return {LineIcon::Document,
            amber,
            ScheduleDialog::titleFor(DrugSchedule::H),
            name + QStringLiteral(" is a Schedule H drug."),
            QStringLiteral(
                "A valid prescription with doctor and registration number is required before dispensing."),
            true,
            fillBoth,
            QStringLiteral("Cancel"),
            QStringLiteral("Fill Details")};
}

} // namespace

// Other breaks out with H and so shares its title.
QString ScheduleDialog::titleFor(DrugSchedule schedule)
{
    switch (schedule) {
    case DrugSchedule::X:
        return QStringLiteral("Schedule X \u2014 Narcotic Drug");
    case DrugSchedule::H1:
        return QStringLiteral("Schedule H1 \u2014 Prescription Required");
    case DrugSchedule::H:
    case DrugSchedule::Other:
        break;
    }
    return QStringLiteral("Schedule H \u2014 Prescription Required");
}

// For example, H with a doctor given goes to RegNo, while H without one, and H1 or X even with
// one, go to Doctor.
ScheduleFocus ScheduleDialog::focusTargetFor(DrugSchedule schedule, bool doctorGiven)
{
    return schedule == DrugSchedule::H && doctorGiven ? ScheduleFocus::RegNo : ScheduleFocus::Doctor;
}

// The base must be built before the body runs, so textFor() is called in the initialiser list once
// per argument it supplies and again in the body. It depends only on its arguments, so all four
// calls agree.
ScheduleDialog::ScheduleDialog(DrugSchedule schedule, const QString &medicineName, bool doctorGiven,
                               bool regNoGiven, QWidget *parent)
    : ShellAlertDialog(textFor(schedule, medicineName).icon, textFor(schedule, medicineName).iconColor,
                       titleFor(schedule), textFor(schedule, medicineName).firstLine, parent)
    , _target(focusTargetFor(schedule, doctorGiven))
{
    const ScheduleText text = textFor(schedule, medicineName);
    setObjectName(QStringLiteral("scheduleDialog"));
    // If the base has a label named alertMessage, bold is appended to its existing style sheet;
    // without one nothing changes.
    if (auto *firstLine = findChild<QLabel *>(QStringLiteral("alertMessage")))
        firstLine->setStyleSheet(firstLine->styleSheet() + QStringLiteral(" font-weight: 700;"));
    // Each add call appends below the last, so this sequence is the order the clerk reads.
    addText(QStringLiteral("scheduleSecondLine"), text.secondLine,
            QStringLiteral("font-size: 13px; color: %1;").arg(theme::textPrimary.name()));
    addRequirement(QStringLiteral("requirementDoctor"), QStringLiteral("Doctor name"), doctorGiven);
    if (text.asksRegNo)
        addRequirement(QStringLiteral("requirementRegNo"), QStringLiteral("Prescription / Reg. No."),
                       regNoGiven);
    addText(QStringLiteral("scheduleNote"), text.note,
            QStringLiteral("font-size: 11px; color: %1;").arg(theme::textMuted.name()));
    // X leaves its cancel text empty, so only the proceed button is added for it.
    if (!text.cancel.isEmpty())
        addButton(text.cancel, QStringLiteral("scheduleCancelButton"), QDialog::Rejected);
    // Accepting means the caller should move focus to focusTarget().
    addButton(text.proceed, QStringLiteral("scheduleProceedButton"), QDialog::Accepted, true);
}

void ScheduleDialog::addText(const QString &objectName, const QString &text, const QString &style)
{
    auto *label = plainLabel(text, this);
    label->setObjectName(objectName);
    // The medicine name comes from data, and plain text keeps a name containing markup from being
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The label's own text is the accessible name, so screen readers read the same words.
    label->setAccessibleName(text);
    label->setStyleSheet(style);
    addContent(label);
}

void ScheduleDialog::addRequirement(const QString &objectName, const QString &label, bool met)
{
    const QColor colour = met ? theme::success : theme::error;
    // A tick or a cross with two spaces before the label, so the state shows without relying on
    // the colour alone.
    auto *row = plainLabel((met ? QStringLiteral("\u2714  ") : QStringLiteral("\u2718  ")) + label, this);
    row->setObjectName(objectName);
    row->setTextFormat(Qt::PlainText);
    // The state is kept as a property, so it can be read without parsing the glyph.
    row->setProperty("met", met);
    // The glyph is replaced by a spoken word: "Doctor name: missing" or "Doctor name: given".
    row->setAccessibleName(label + (met ? QStringLiteral(": given") : QStringLiteral(": missing")));
    row->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(colour.name()));
    addContent(row);
}

} // namespace tessaro
