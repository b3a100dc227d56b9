#pragma once

#include <QString>

#include "features/sales_documents/sales_preview_state.h"

namespace tessaro::sales_documents {

// The on-screen twins of the three sales documents, as rich text for a label in the
// preview's white card: the same sections, texts and amounts as the PDFs, in screen
// sizes. `dateText` and `timeText` are the moment the document would carry now.
QString retailSlipPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText);
QString thermalReceiptPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                  const QString &dateText);
QString taxInvoicePreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText);

// The preview of the state's current layout.
QString salesPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                         const QDateTime &moment);
// The white card's width for the current layout, in logical pixels.
int salesPreviewCardWidth(const SalesPreviewState &state);

} // namespace tessaro::sales_documents
