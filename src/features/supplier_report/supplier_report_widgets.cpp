/*
 * Builds the small labels and dividers that the supplier report's screens share, each one already
 * parented to the widget it is given.
 */
#include "features/supplier_report/supplier_report_widgets.h"
#include "shared/widgets/plain_label.h"

#include <QFrame>
#include <QLabel>

namespace tessaro::supplier_report_widgets {

QLabel *label(const QString &text, QWidget *parent, const QString &style, const QString &objectName)
{
    auto *shown = plainLabel(text, parent);
    shown->setAccessibleName(text);
    // Texts from the server are shown as they are, never read as markup.
    shown->setTextFormat(Qt::PlainText);
    // An empty style or object name leaves the label's default, so a caller may set either one
    // alone.
    if (!style.isEmpty())
        shown->setStyleSheet(style);
    if (!objectName.isEmpty())
        shown->setObjectName(objectName);
    return shown;
}

QFrame *divider(QWidget *parent, bool vertical)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    return line;
}

} // namespace tessaro::supplier_report_widgets
