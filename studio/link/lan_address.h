#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

namespace vorlane {

// The address that the pairing code advertises: the first IPv4 address, in the order given, that is neither a
// loopback address nor link-local (169.254.0.0/16), as dotted decimal; none when there is no such address.
std::optional<QString> firstLanAddress(const QList<QHostAddress> &addresses);

// firstLanAddress() of this machine's interface addresses, interface by interface in the system's order.
std::optional<QString> findLanAddress();

} // namespace vorlane
