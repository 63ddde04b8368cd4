#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorlane {

// Reads the datagrams waiting on a UDP socket into buffers of its own, many in one system call
// where the system offers that, so that a burst is taken off the socket much faster than a sender
// can fill it. Nothing is allocated per datagram.
class DatagramReader {
public:
    // The bytes kept of each datagram; the rest of a longer one is cut off.
    static constexpr std::size_t datagramBytes = 9;

    struct Datagram {
        const std::uint8_t *bytes;
        std::size_t length; // 0 for an empty datagram
        const sockaddr *sender;
    };

    // Hands each waiting datagram to handle, in arrival order, until none is waiting or most have
    // been handed. Datagrams left waiting stay on the socket for the next read.
    void drain(int descriptor, std::size_t most, const std::function<void(const Datagram &)> &handle);

private:
    static constexpr std::size_t batch = 64;
    std::array<std::array<std::uint8_t, datagramBytes>, batch> buffers_{};
    std::array<sockaddr_storage, batch> senders_{};
};

} // namespace vorlane
