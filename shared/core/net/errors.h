#pragma once
// Error types of the request road. Every failed call of an API client reaches
// its caller as a TransportError; ErrorInterceptor wraps one of the typed
// AppException kinds into it with a fixed Chinese message.

#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>

// Base of the program's own errors: a text the UI can show.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    // The text form the error classifiers read.
    virtual QString text() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A plain failure whose text form is "Exception: " and the message.
class PlainException : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Exception: ") + message(); }
};

// A state error: something used before it was set up.
class StateError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

class AppException : public AppError {
public:
    using AppError::AppError;
};
class NetworkException : public AppException {
public:
    using AppException::AppException;
};
class AuthException : public AppException {
public:
    using AppException::AppException;
};
class ValidationException : public AppException {
public:
    using AppException::AppException;
};
class ServerException : public AppException {
public:
    using AppException::AppException;
};
class PermissionDeniedException : public AppException {
public:
    using AppException::AppException;
};

// Writes are refused for read-only accounts before anything is sent.
class ReadOnlyException : public AppError {
public:
    ReadOnlyException() : AppError(QStringLiteral("只读账号,无编辑权限")) {}
};
