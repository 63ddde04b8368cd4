#pragma once

#include <QHostAddress>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

struct sockaddr;

namespace vorlane {

// The address of a connection's other end as 16 bytes, an IPv4 address in its IPv4-mapped IPv6 form, so that the
// two forms of one host are one value. Cheap to make from what the system hands back with a new connection, to
// compare and to hash: a connection can be judged by its address before anything else is made for it.
class PeerAddress {
public:
    PeerAddress() = default;
    // The address of an AF_INET or AF_INET6 socket address; the unspecified address for any other family.
    static PeerAddress fromSocketAddress(const sockaddr *address);
    static PeerAddress fromHostAddress(const QHostAddress &address);

    // IPv4 addresses come back in their IPv4 form.
    QHostAddress toHostAddress() const;
    // The address as numeric text, as the log shows it.
    QString toString() const;

    const std::array<std::uint8_t, 16> &bytes() const { return bytes_; }

    friend bool operator==(const PeerAddress &, const PeerAddress &) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace vorlane

template <>
struct std::hash<vorlane::PeerAddress> {
    std::size_t operator()(const vorlane::PeerAddress &address) const noexcept;
};
