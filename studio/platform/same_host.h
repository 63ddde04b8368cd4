#pragma once

#include <QHostAddress>

namespace vorlane {

// Whether two addresses name the same host, an IPv4-mapped IPv6 address being the same as its
// IPv4 form. A null address names no host, so it never matches, not even another null address.
bool sameHost(const QHostAddress &a, const QHostAddress &b);

} // namespace vorlane
