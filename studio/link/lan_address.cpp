/*
 * Gathers every address entry of every interface into one flat list and lets the filter pick from
 * it, so the choice depends only on list order.
 */
#include "studio/link/lan_address.h"

#include <QNetworkInterface>

namespace vorlane {

std::optional<QString> firstLanAddress(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        // IPv6 addresses are skipped even when they are global.
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        // Example: with a loopback entry, then a link-local one, then a LAN one, the third is
        // returned.
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        return address.toString();
    }
    return std::nullopt;
}

std::optional<QString> findLanAddress()
{
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // Entries keep interface order, so an earlier interface's address wins.
    for (const QNetworkInterface &interface : interfaces) {
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            addresses.append(entry.ip());
    }
    return firstLanAddress(addresses);
}

} // namespace vorlane
