#pragma once

#include "studio/platform/method_channel.h"
#include "studio/state/stream.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>

namespace vorlane {

// The pause between the host's answer and the next question.
inline constexpr std::chrono::milliseconds accessibilityPollPause{2000};

// Asks the host whether input events may be posted ("accessibilityTrusted"), again and again until
// it says yes. Each answer is one event: false while the permission is missing, then true once,
// and the stream closes. A null answer, an answer that is not a truth value and a failed call all
// count as true, so a host that cannot tell never shows the user a warning.
//
// Listening queues the first question as a later turn of the loop (dropped if the context object
// is gone by then); after each false answer the next question follows the pause. Cancelling the
// subscription stops the questions.
Stream<bool> accessibilityTrustedStream(MethodChannel channel, std::chrono::milliseconds pause, QObject *context);

// Asks the host to prompt the user for the permission ("requestAccessibility"). The answer is not
// used, and a failure of the call is swallowed: the task always completes normally.
QCoro::Task<> requestAccessibilityAccess();
QCoro::Task<> requestAccessibilityAccess(MethodChannel channel);

} // namespace vorlane
