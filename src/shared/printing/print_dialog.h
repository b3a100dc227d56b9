#pragma once

#include <optional>
#include <utility>

#include <QDialog>
#include <QList>
#include <QSizeF>
#include <QString>

#include "shared/printing/installed_printer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {

// What the user chose in the print dialog, read once it was accepted.
struct PrintChoice
{
    bool toPdf = false; // "Save as PDF": the document goes to a file instead
    QString queue;      // the CUPS queue printed to
    QSizeF paperPoints; // the paper, in points, upright
    int copies = 1;
    QString pageRanges; // "2-5" as CUPS reads it; empty: every page
};

// The client's print dialog. Qt's own asks the print server for every printer while it
// is being built, on the UI thread, so a slow server froze the window and a silent one
// held it for minutes. This one opens at once and is given the printers once they have
// been looked up elsewhere; until then, and when the server never answers, it says so,
// and "Save as PDF" is there all along. Keys alone work it: it opens in the printer
// list, Enter prints once a printer is listed (never before), and Esc cancels.
class PrintDialog : public QDialog
{
    Q_OBJECT

public:
    PrintDialog(const QString &jobName, QWidget *parent);

    // The printers found, the system's default chosen.
    void showPrinters(const QList<InstalledPrinter> &printers);
    // The print server did not answer: printing waits for it, saving does not.
    void showServerSilent();

    // The document's pages, once known: a range past the last one is refused in the
    // dialog, for the print server would take the job and then stop it.
    void setPageCount(int pages) { _pageCount = pages; }
    // Opened again after the document was made for the paper chosen and came out with
    // fewer pages than the range asked: says so, with the keys in the Pages box.
    void refusePagesBeyond(int pages);

    bool isLooking() const { return _looking; }
    QString statusText() const;
    // What was chosen; none until the dialog was accepted.
    std::optional<PrintChoice> choice() const { return _choice; }

    // The pages typed in the "Pages" box as CUPS reads them ("3", "2-5"), empty for
    // every page; none when the text is no page or range of pages.
    static std::optional<QString> pageRangesOf(const QString &typed);
    // Whether `ranges` (of pageRangesOf) all lie within a document of `pages` pages.
    static bool rangesWithin(const QString &ranges, int pages);
    // What the clerk is told of a range past a document's last page.
    static QString pagesBeyondText(int pages);

private:
    void finish(bool toPdf);
    void showStatus(const QString &text, bool problem);
    // From the printer list, which has no printer to offer, to "Save as PDF".
    void offerPdf();
    void refusePages(const QString &why);
    void showRefusal(const QString &why);
    // A refusal of the pages follows what is typed after it: it goes once the text asks
    // for pages the document has (or for all), the notice it replaced coming back.
    void followPages();

    QLabel *_status = nullptr;
    QComboBox *_printer = nullptr;
    QComboBox *_paper = nullptr;
    QSpinBox *_copies = nullptr;
    QLineEdit *_pages = nullptr;
    QPushButton *_print = nullptr;
    QPushButton *_savePdf = nullptr;
    QList<InstalledPrinter> _printers;
    bool _looking = true;
    int _pageCount = 0; // 0: not known
    bool _statusProblem = false;
    // The notice a refusal of the pages replaced, while the refusal shows.
    std::optional<std::pair<QString, bool>> _beforeRefusal;
    std::optional<PrintChoice> _choice;
};

} // namespace tessaro
