/*
 * Builds a print dialog that opens before any printer is known, takes the printers later through
 * showPrinters or showServerSilent, and turns the user's settings into a PrintChoice when
 * accepted. The status label shows one notice at a time. A refusal of the typed pages keeps the
 * notice it replaced in _beforeRefusal, so followPages can bring it back once the Pages text is
 * valid again; any other showStatus call drops that saved notice. When no printer can be offered,
 * offerPdf turns printing off and makes "Save as PDF" the default.
 */
#include "shared/printing/print_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Fixes the dialog's width and is also the width used to measure how tall the longest notice
// wraps.
constexpr int dialogWidth = 460;
constexpr int mostCopies = 99;

const QString lookingText = QStringLiteral("Looking for printers...");
const QString noPrinterText =
    QStringLiteral("No printer is installed. You can save the document as a PDF instead.");
const QString silentText = QStringLiteral("The print server did not answer, so nothing can be printed now. "
                                          "You can save the document as a PDF instead.");
const QString pagesText = QStringLiteral("Pages: type one page, such as 3, or a range, such as 2-5.");

// Each paper's item data is its PageSizeId as an int, which finish turns back into a QPageSize.
const QList<QPageSize::PageSizeId> papers{
    QPageSize::A4,
    QPageSize::A5,
    QPageSize::Letter,
    QPageSize::Legal,
};

} // namespace

PrintDialog::PrintDialog(const QString &jobName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("printDialog"));
    setWindowTitle(QStringLiteral("Print"));
    setAccessibleName(QStringLiteral("Print"));
    setFixedWidth(dialogWidth);

    // The job's name holds a bill's or a party's name as typed.
    auto *document = plainLabel(jobName, this);
    document->setObjectName(QStringLiteral("printDialogDocument"));
    document->setAccessibleName(QStringLiteral("Document: ") + jobName);
    document->setStyleSheet(QStringLiteral("font-weight: bold;"));
    document->setWordWrap(true);

    _status = plainLabel(this);
    _status->setObjectName(QStringLiteral("printDialogStatus"));
    _status->setWordWrap(true);

    _printer = new QComboBox(this);
    _printer->setObjectName(QStringLiteral("printDialogPrinter"));
    _printer->setAccessibleName(QStringLiteral("Printer"));
    _printer->setPlaceholderText(lookingText);
    _printer->setMinimumContentsLength(24);
    _printer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    _paper = new QComboBox(this);
    _paper->setObjectName(QStringLiteral("printDialogPaper"));
    _paper->setAccessibleName(QStringLiteral("Paper"));
    for (const QPageSize::PageSizeId id : papers)
        _paper->addItem(QPageSize::name(id), int(id));

    _copies = new QSpinBox(this);
    _copies->setObjectName(QStringLiteral("printDialogCopies"));
    _copies->setAccessibleName(QStringLiteral("Copies"));
    _copies->setRange(1, mostCopies);

    _pages = new QLineEdit(this);
    _pages->setObjectName(QStringLiteral("printDialogPages"));
    _pages->setAccessibleName(QStringLiteral("Pages"));
    _pages->setPlaceholderText(QStringLiteral("All, or e.g. 2-5"));
    // Eleven characters fit the longest range the parser accepts with one space each side of the
    // dash, such as "9999 - 9999".
    _pages->setMaxLength(11);
    connect(_pages, &QLineEdit::textChanged, this, [this] { followPages(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer"), _printer);
    form->addRow(QStringLiteral("P&aper"), _paper);
    form->addRow(QStringLiteral("&Copies"), _copies);
    form->addRow(QStringLiteral("Pa&ges"), _pages);

    _print = new QPushButton(QStringLiteral("Print"), this);
    _print->setObjectName(QStringLiteral("printDialogPrint"));
    _print->setAccessibleName(QStringLiteral("Print"));
    _print->setDefault(true);
    // Stays off until showPrinters lists at least one printer, so Enter cannot print before then.
    _print->setEnabled(false);
    _savePdf = new QPushButton(QStringLiteral("Save as PDF"), this);
    _savePdf->setObjectName(QStringLiteral("printDialogSavePdf"));
    _savePdf->setAccessibleName(QStringLiteral("Save as PDF"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("printDialogCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_print);
    buttons->addWidget(_savePdf);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(_status);
    layout->addLayout(form);
    layout->addLayout(buttons);

    setTabOrder(_printer, _paper);
    setTabOrder(_paper, _copies);
    setTabOrder(_copies, _pages);
    setTabOrder(_pages, _print);
    setTabOrder(_print, _savePdf);
    setTabOrder(_savePdf, cancel);
    _printer->setFocus();
    // The longest notice has its room from the start: a notice that came later would
    // squeeze the boxes below it, for the dialog is not grown while it is open.
    const QMargins margins = layout->contentsMargins();
    // A zero height with TextWordWrap lets boundingRect report the full wrapped height at the
    // label's inner width.
    const QRect line(0, 0, dialogWidth - margins.left() - margins.right(), 0);
    int noticeHeight = 0;
    // pagesBeyondText(9999) is the longest form of that notice, since the Pages box takes at most
    // four digits per number.
    for (const QString &notice : {lookingText, noPrinterText, silentText, pagesText, pagesBeyondText(9999)})
        noticeHeight = std::max(noticeHeight,
                                _status->fontMetrics().boundingRect(line, Qt::TextWordWrap, notice).height());
    _status->setMinimumHeight(noticeHeight);
    _status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showStatus(lookingText, false);

    connect(_print, &QPushButton::clicked, this, [this] { finish(false); });
    connect(_savePdf, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintDialog::showPrinters(const QList<InstalledPrinter> &printers)
{
    _looking = false;
    _printers = printers;
    _printer->clear();
    _printer->setPlaceholderText(QString());
    // Falls back to the first printer when none is the default; if several claim to be the
    // default, the last one wins.
    int chosen = 0;
    for (int i = 0; i < printers.size(); ++i) {
        const InstalledPrinter &printer = printers.at(i);
        _printer->addItem(printer.name);
        // The tooltip and spoken name use the location, or the address when no location is given.
        const QString where = printer.location.isEmpty() ? printer.address : printer.location;
        _printer->setItemData(i, printer.name + QStringLiteral(", ") + where, Qt::AccessibleTextRole);
        _printer->setItemData(i, where, Qt::ToolTipRole);
        if (printer.isDefault)
            chosen = i;
    }
    // With no printers, Print stays disabled and only saving remains.
    if (printers.isEmpty()) {
        showStatus(noPrinterText, true);
        offerPdf();
        return;
    }
    _printer->setCurrentIndex(chosen);
    _print->setEnabled(true);
    showStatus(printers.size() == 1 ? QStringLiteral("1 printer found.")
                                    : QString::number(printers.size()) + QStringLiteral(" printers found."),
               false);
}

void PrintDialog::showServerSilent()
{
    _looking = false;
    _printer->setPlaceholderText(QStringLiteral("No answer from the print server"));
    showStatus(silentText, true);
    offerPdf();
}

QString PrintDialog::statusText() const
{
    return _status->text();
}

// Examples: " 2 - 5 " gives "2-5", "3-3" gives "3", empty gives an empty string for every page,
// and "0", "5-2", "2,4" or "12345" give none. Only one page or one range is accepted.
std::optional<QString> PrintDialog::pageRangesOf(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    static const QRegularExpression range(QStringLiteral("^(\\d{1,4})(?:\\s*-\\s*(\\d{1,4}))?$"));
    const QRegularExpressionMatch match = range.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Four digits at most, so toInt cannot overflow.
    const int from = match.captured(1).toInt();
    const int to = match.hasCaptured(2) ? match.captured(2).toInt() : from;
    if (from < 1 || to < from)
        return std::nullopt;
    if (to == from)
        return QString::number(from);
    return QString::number(from) + QLatin1Char('-') + QString::number(to);
}

bool PrintDialog::rangesWithin(const QString &ranges, int pages)
{
    // A range is "3" or "2-5"; its end is its last number.
    return ranges.isEmpty() || ranges.section(QLatin1Char('-'), -1).toInt() <= pages;
}

QString PrintDialog::pagesBeyondText(int pages)
{
    if (pages == 1)
        return QStringLiteral("This document has only 1 page. Leave Pages empty, or type 1, to print it.");
    const QString count = QString::number(pages);
    return QStringLiteral("This document has ") + count + QStringLiteral(" pages: type pages from 1 to ")
           + count + QStringLiteral(", or leave Pages empty for all.");
}

void PrintDialog::refusePagesBeyond(int pages)
{
    // The new count is stored first so that followPages checks later typing against it, and the
    // earlier choice is cleared because the dialog is open again.
    setPageCount(pages);
    _choice.reset();
    refusePages(pagesBeyondText(pages));
}

void PrintDialog::showRefusal(const QString &why)
{
    // value_or keeps the notice from before the first refusal, so a second refusal in a row does
    // not save the first refusal as the notice to restore.
    const auto before = _beforeRefusal.value_or(std::pair(_status->text(), _statusProblem));
    showStatus(why, true);
    // Restored after showStatus, which clears it.
    _beforeRefusal = before;
}

void PrintDialog::refusePages(const QString &why)
{
    showRefusal(why);
    _pages->setFocus();
    _pages->selectAll();
}

void PrintDialog::finish(bool toPdf)
{
    PrintChoice choice;
    choice.toPdf = toPdf;
    // The paper is read for both printing and saving.
    choice.paperPoints =
        QPageSize(QPageSize::PageSizeId(_paper->currentData().toInt())).size(QPageSize::Point);
    if (!toPdf) {
        const int index = _printer->currentIndex();
        const std::optional<QString> pages = pageRangesOf(_pages->text());
        // With no printer listed the click does nothing and the dialog stays open.
        if (index < 0 || index >= _printers.size())
            return;
        if (!pages) {
            refusePages(pagesText);
            return;
        }
        // A page count of 0 means unknown, so the range is not checked against the document.
        if (_pageCount > 0 && !rangesWithin(*pages, _pageCount)) {
            refusePages(pagesBeyondText(_pageCount));
            return;
        }
        // The printer's address is used as the queue printed to.
        choice.queue = _printers.at(index).address;
        choice.copies = _copies->value();
        choice.pageRanges = *pages;
    }
    _choice = choice;
    accept();
}

void PrintDialog::followPages()
{
    if (!_beforeRefusal)
        return;
    const std::optional<QString> pages = pageRangesOf(_pages->text());
    // A text still being typed ("2-") keeps the refusal until it is pages again.
    if (!pages)
        return;
    // Example: with 4 pages, going from "6" to "7" keeps the refusal showing, and going to "3"
    // restores the earlier notice.
    if (_pageCount > 0 && !rangesWithin(*pages, _pageCount)) {
        showRefusal(pagesBeyondText(_pageCount));
        return;
    }
    // showStatus clears _beforeRefusal, so the restored notice ends the refusal.
    const auto [text, problem] = *_beforeRefusal;
    showStatus(text, problem);
}

void PrintDialog::showStatus(const QString &text, bool problem)
{
    _statusProblem = problem;
    // Any other notice stands over a refusal of the pages, which then has nothing to restore.
    _beforeRefusal.reset();
    _status->setText(text);
    _status->setAccessibleName(text);
    // Problems show in red and plain notices in grey.
    _status->setStyleSheet(problem ? QStringLiteral("color: #B91C1C;") : QStringLiteral("color: #475569;"));
}

void PrintDialog::offerPdf()
{
    // Read before the list is disabled, which would move the focus on by itself.
    const bool inTheList = !focusWidget() || focusWidget() == _printer;
    _print->setEnabled(false);
    _printer->setEnabled(false);
    // Enter now saves, because Print is disabled.
    _savePdf->setDefault(true);
    if (inTheList)
        _savePdf->setFocus();
}

} // namespace tessaro
