#pragma once

#include <QString>

namespace tessaro {

// The end-user licence agreement shown on the terms screen: a title line, a preamble
// and fourteen numbered clauses, in plain text.
QString eulaAgreementText();

} // namespace tessaro
