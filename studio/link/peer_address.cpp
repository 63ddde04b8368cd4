/*
 * Turns socket and Qt addresses into one 16-byte form and back. IPv4 is put under the
 * ::ffff:0:0/96 prefix on the way in and taken out of it on the way out, so equality and hashing
 * see a single value per host whichever family the system reported.
 */
#include "studio/link/peer_address.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace vorlane {

namespace {

// ::ffff:0:0/96, the prefix of an IPv4-mapped IPv6 address.
constexpr std::array<std::uint8_t, 12> mappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

} // namespace

PeerAddress PeerAddress::fromSocketAddress(const sockaddr *address)
{
    PeerAddress peer;
    if (address->sa_family == AF_INET) {
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
        std::copy(mappedPrefix.begin(), mappedPrefix.end(), peer.bytes_.begin());
        std::memcpy(peer.bytes_.data() + mappedPrefix.size(), &ipv4->sin_addr, 4);
    } else if (address->sa_family == AF_INET6) {
        const auto *ipv6 = reinterpret_cast<const sockaddr_in6 *>(address);
        std::memcpy(peer.bytes_.data(), &ipv6->sin6_addr, peer.bytes_.size());
    }
    // Any other family leaves all 16 bytes zero.
    return peer;
}

PeerAddress PeerAddress::fromHostAddress(const QHostAddress &address)
{
    PeerAddress peer;
    const Q_IPV6ADDR ipv6 = address.toIPv6Address(); // an IPv4 address in its mapped form
    std::copy(std::begin(ipv6.c), std::end(ipv6.c), peer.bytes_.begin());
    return peer;
}

QHostAddress PeerAddress::toHostAddress() const
{
    // A mapped address is rebuilt from its last four bytes, most significant first, so it prints
    // and compares as plain IPv4.
    if (std::equal(mappedPrefix.begin(), mappedPrefix.end(), bytes_.begin())) {
        return QHostAddress(quint32(bytes_[12]) << 24 | quint32(bytes_[13]) << 16 | quint32(bytes_[14]) << 8
                            | quint32(bytes_[15]));
    }
    return QHostAddress(bytes_.data());
}

QString PeerAddress::toString() const
{
    return toHostAddress().toString();
}

} // namespace vorlane

std::size_t std::hash<vorlane::PeerAddress>::operator()(const vorlane::PeerAddress &address) const noexcept
{
    // FNV-1a over the 16 bytes.
    std::size_t hash = 14695981039346656037ull;
    // Every byte goes in, so equal addresses, including an IPv4 address and its mapped form, hash
    // alike.
    for (const std::uint8_t byte : address.bytes())
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}
