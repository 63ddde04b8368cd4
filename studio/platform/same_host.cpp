#include "studio/platform/same_host.h"

namespace vorlane {

bool sameHost(const QHostAddress &a, const QHostAddress &b)
{
    if (a.isNull() || b.isNull())
        return false;
    // Only the mapped form is folded: loopback or unspecified addresses of the two families stay
    // distinct hosts.
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace vorlane
