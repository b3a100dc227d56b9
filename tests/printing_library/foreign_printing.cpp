// A printing library that another build of the client made, with the entry points of
// the real one: the client must refuse it without calling its backend, whose classes
// may be laid out otherwise.

#include <QtGlobal>

namespace tessaro {
class PrintingBackend;
}

extern "C" Q_DECL_EXPORT tessaro::PrintingBackend *tessaroPrintingBackend()
{
    return nullptr;
}

#ifdef TESSARO_FOREIGN_STAMP
extern "C" Q_DECL_EXPORT const char *tessaroPrintingBuildStamp()
{
    return TESSARO_FOREIGN_STAMP;
}
#endif
