/*
 * Takes up to a given number of waiting datagrams from a socket without blocking and passes each,
 * with its sender, to a handler. On Linux they come in batches through recvmmsg, elsewhere one
 * recvfrom at a time.
 */
#include "studio/injector/datagram_reader.h"

#include <sys/uio.h>

#include <algorithm>

namespace vorlane {

#if defined(__linux__)

void DatagramReader::drain(int descriptor, std::size_t most, const std::function<void(const Datagram &)> &handle)
{
    std::array<iovec, batch> parts{};
    std::array<mmsghdr, batch> headers{};
    while (most > 0) {
        const std::size_t wanted = std::min(batch, most);
        // Every header is rebuilt each round because recvmmsg writes back the sender and message
        // lengths.
        for (std::size_t i = 0; i < batch; ++i) {
            parts[i] = {buffers_[i].data(), datagramBytes};
            headers[i] = {};
            headers[i].msg_hdr.msg_name = &senders_[i];
            headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
            headers[i].msg_hdr.msg_iov = &parts[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int received = ::recvmmsg(descriptor, headers.data(), unsigned(wanted), MSG_DONTWAIT, nullptr);
        // Nothing waiting, or an error, ends the drain.
        if (received <= 0)
            return;
        most -= std::size_t(received);
        for (int i = 0; i < received; ++i) {
            handle({buffers_[std::size_t(i)].data(), headers[std::size_t(i)].msg_len,
                    reinterpret_cast<const sockaddr *>(&senders_[std::size_t(i)])});
        }
        // A batch shorter than asked for means the socket has run dry, so another call would only
        // fail.
        if (std::size_t(received) < wanted)
            return;
    }
}

#else

void DatagramReader::drain(int descriptor, std::size_t most, const std::function<void(const Datagram &)> &handle)
{
    for (; most > 0; --most) {
        socklen_t senderLength = sizeof(sockaddr_storage);
        const auto received = ::recvfrom(descriptor, buffers_[0].data(), datagramBytes, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr *>(&senders_[0]), &senderLength);
        if (received < 0)
            return;
        // The one buffer is reused for every datagram, so the handler must copy whatever it keeps.
        handle({buffers_[0].data(), std::size_t(received), reinterpret_cast<const sockaddr *>(&senders_[0])});
    }
}

#endif

} // namespace vorlane
