// Exception types shared by every layer: a base exception with a message and the silent abort.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace toolkit {

// Base of every failure the program reports; the message is what the user may be shown.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Silent abort: unwinds the current handler and shows nothing (the application object swallows it).
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// Text of any exception: the message of ours, what() of a standard one.
inline QString ExceptionMessage(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

} // namespace toolkit
