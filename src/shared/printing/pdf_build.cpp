/*
 * Touches the document font family on the calling thread, then awaits the build's bytes from a
 * worker thread.
 */
#include "shared/printing/pdf_build.h"

#include "shared/documents/document_fonts.h"

namespace tessaro {

QCoro::Task<QByteArray> buildPdfOffUiThread(OwnedWorkerThreads &threads, std::function<QByteArray()> build)
{
    documents::documentFontFamily();
    co_return co_await threads.run([build = std::move(build)] { return build(); });
}

} // namespace tessaro
