#pragma once

#include <QString>

#include <stdexcept>

namespace vorlane {

// A phone request that failed for a reason of the link itself. what() is the sentence shown to the user, so
// screens can put it in front of people as it is.
class LinkException : public std::runtime_error {
public:
    // No phone linked when the request's turn came, or the link ended while it waited.
    static inline const QString notLinked = QStringLiteral("not_linked");
    // The phone did not answer within the reply time.
    static inline const QString timeout = QStringLiteral("timeout");
    // The phone refused the request without saying why.
    static inline const QString unknown = QStringLiteral("unknown");

    // Any other code is the phone's own error text, kept as the phone sent it.
    explicit LinkException(QString errorCode);

    const QString &errorCode() const { return errorCode_; }

private:
    QString errorCode_;
};

} // namespace vorlane
