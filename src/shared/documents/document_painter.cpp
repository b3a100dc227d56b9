/*
 * Turns a Document into painted pages in two passes. First every section is planned into PagePlans
 * with one shaper, measurer and node painter, then each plan is painted on its own page. renderPdf
 * runs this against a PDF writer in memory, and completePdfBytes refuses output that was cut or
 * lost characters.
 */
#include "shared/documents/document_painter.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "base/app_error.h"
#include "shared/documents/node_measurer_p.h"
#include "shared/documents/node_painter_p.h"
#include "shared/documents/page_planner_p.h"
#include "shared/documents/paint_watch.h"
#include "shared/documents/text_shaper_p.h"

namespace tessaro::documents {

RenderReport paintDocument(const Document &document, QPagedPaintDevice &device)
{
    const PaintWatch watch = currentPaintWatch();
    if (watch.begins)
        watch.begins();
    // One shaper and measurer serve every section, so their caches carry across pages and flows.
    detail::TextShaper shaper(&device);
    detail::NodeMeasurer measurer(shaper);
    detail::NodePainter nodePainter(shaper, measurer);
    QList<detail::PagePlan> plans;
    for (const Document::Section &section : document.sections()) {
        if (section.page)
            planPage(measurer, nodePainter, *section.page, plans);
        else if (section.flow)
            planFlow(measurer, nodePainter, *section.flow, plans);
    }

    RenderReport report;
    report.pageCount = int(plans.size());
    // Planning finishes before any painting, so the total for "%2" is known when the first page is
    // drawn.
    shaper.pageCount = report.pageCount;
    QPainter painter;
    for (int i = 0; i < plans.size(); ++i) {
        const detail::PagePlan &plan = plans.at(i);
        // Size and zero margins are set before begin() or newPage(), so that page takes its own
        // format and the plan's coordinates start at the paper's edge.
        device.setPageSize(QPageSize(plan.format.size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // With no plans the painter never begins, and the isActive() check below skips end().
        if (i == 0)
            painter.begin(&device);
        else
            device.newPage();
        shaper.pageNumber = i + 1;
        plan.paint(painter);
        if (plan.overflow)
            report.overflowPages.append(i + 1);
    }
    if (painter.isActive())
        painter.end();
    report.undrawable = shaper.undrawable();
    report.undrawableText = shaper.undrawableText();
    if (watch.ends)
        watch.ends();
    return report;
}

PdfOutput renderPdf(const Document &document, const QString &title)
{
    PdfOutput output;
    QBuffer buffer(&output.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is destroyed before the buffer is closed.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tessaro"));
        output.report = paintDocument(document, writer);
    }
    buffer.close();
    return output;
}

QByteArray completePdfBytes(const PdfOutput &output)
{
    // Overflow is checked before undrawable characters; the message names the first cut page.
    if (output.report.overflowed()) {
        throw AppError(QStringLiteral("The document does not fit its paper: a part of page %1 is taller than "
                                      "a whole page and would be cut off")
                           .arg(output.report.overflowPages.first()));
    }
    if (!output.report.undrawable.isEmpty()) {
        constexpr int shownLength = 60;
        const QString &text = output.report.undrawableText;
        // A 75-character text shows as its first 60 characters followed by "...".
        const QString shown =
            text.size() > shownLength ? text.left(shownLength) + QStringLiteral("...") : text;
        throw AppError(QStringLiteral("The document cannot print \"%1\": no font of the program draws %2")
                           .arg(shown, output.report.undrawable));
    }
    return output.bytes;
}

} // namespace tessaro::documents
