#pragma once

#include <QList>

#include "features/sales_documents/sales_receipt_preview_opener.h"

namespace tessaro::test {

// The sales print preview of a counter's tests: it notes what it was asked to show and
// shows nothing.
class RecordingSalesPreviewOpener : public SalesReceiptPreviewOpener
{
public:
    QList<SalesReceiptPreviewFields> opened;

    QCoro::Task<void> open(QWidget *, SalesReceiptPreviewFields fields) override
    {
        opened.append(std::move(fields));
        co_return;
    }
};

} // namespace tessaro::test
