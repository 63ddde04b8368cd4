/*
 * Turns a link error code into what() text; codes besides notLinked and timeout, unknown included,
 * follow a prefix.
 */
#include "studio/link/link_exception.h"

#include <utility>

namespace vorlane {

namespace {

std::string sentenceFor(const QString &errorCode)
{
    if (errorCode == LinkException::notLinked)
        return "No phone linked \u2014 scan the QR code first.";
    if (errorCode == LinkException::timeout)
        return "The phone didn't answer in time.";
    return "Studio error: " + errorCode.toStdString();
}

} // namespace

// The base runs first, so the code is read before it moves.
LinkException::LinkException(QString errorCode)
    : std::runtime_error(sentenceFor(errorCode))
    , errorCode_(std::move(errorCode))
{
}

} // namespace vorlane
