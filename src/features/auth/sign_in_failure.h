#pragma once

#include <exception>
#include <optional>

#include <QString>

namespace tessaro {

// The server's own word on a refused sign-in or registration: the text of "message"
// when the error is an HTTP failure whose reply is a JSON object with a non-null
// "message" (a text as it is, a number or another value in its text form); none
// otherwise.
std::optional<QString> serverReplyMessage(const std::exception_ptr &error);

} // namespace tessaro
