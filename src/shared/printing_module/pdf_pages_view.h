#pragma once

#include <QPdfView>

class QIODevice;

namespace tessaro {

// Every page of a PDF in a column, fitted to the view's width, over a document of its
// own.
class PdfPagesView : public QPdfView
{
public:
    explicit PdfPagesView(QWidget *parent);
    ~PdfPagesView() override;
    Q_DISABLE_COPY_MOVE(PdfPagesView)

    // Shows the PDF `device` holds in place of the last; false when it is no PDF. A
    // null `device` only closes the last.
    bool show(QIODevice *device);
    int pageCount() const;
};

} // namespace tessaro
