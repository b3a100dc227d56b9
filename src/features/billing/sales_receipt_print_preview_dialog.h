#pragma once

#include <QDialog>

#include "features/billing/sales_receipt_preview_fields.h"

namespace tessaro {

// The print preview of one sale, opened modally by the counters once a bill is saved.
// For now it lists the fields it was given as plain text, with a Close button; the
// document and its printing take its place inside, behind the same fields.
class SalesReceiptPrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SalesReceiptPrintPreviewDialog(SalesReceiptPreviewFields fields, QWidget *parent = nullptr);

    const SalesReceiptPreviewFields &fields() const { return _fields; }

    // The text the dialog shows for `fields`.
    static QString describe(const SalesReceiptPreviewFields &fields);

private:
    SalesReceiptPreviewFields _fields;
};

} // namespace tessaro
