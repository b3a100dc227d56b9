#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

namespace tessaro {

// Base of every error the client throws on purpose. The text is meant for a debug line
// or a screen; it never carries a token, a password or a request header.
class AppError : public std::exception
{
public:
    explicit AppError(QString message)
        : _message(std::move(message))
        , _utf8(_message.toUtf8())
    {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// A reply or a stored row that does not have the shape a reader insists on.
class TypeError : public AppError
{
public:
    using AppError::AppError;
};

// Text of any error for a debug line or a notice: our own errors give their message,
// anything else what() says.
QString errorText(const std::exception &error);
QString currentExceptionText(std::exception_ptr error);

} // namespace tessaro
