#pragma once

#include <QByteArray>
#include <QString>

#include "features/purchase_returns/purchase_return.h"
#include "shared/documents/document_layout.h"

namespace tessaro {

struct CompanyProfile;

// The store's lines at the head of a return note; empty texts are left out.
struct ReturnNoteStore
{
    QString name;
    QString address; // address, city and state joined by ", "
    QString phone;
    QString gstin;
    QString drugLicence;
};

ReturnNoteStore returnNoteStore(const CompanyProfile &profile);

// The purchase return note handed to the supplier with the goods, on A4. Items that do
// not fit one page continue on further pages, each with the table's header; the totals,
// the remarks and the signature stand at the foot of the last page.
documents::Document purchaseReturnNoteDocument(const ReturnNoteStore &store, const PurchaseReturn &record);
// The note's bytes; throws AppError when it was cut at a page's foot or holds a
// character no font draws.
QByteArray buildPurchaseReturnNotePdf(const ReturnNoteStore &store, const PurchaseReturn &record);

} // namespace tessaro
