#include "studio/link/link_listener.h"
#include "tests/support/event_loop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

// A connection to the listener that the system completes on its own, before the listener has taken it.
int connectTo(quint16 port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in listener{};
    listener.sin_family = AF_INET;
    listener.sin_port = htons(port);
    listener.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr *>(&listener), sizeof listener), 0);
    return descriptor;
}

TEST(LinkListenerTest, TakesNoMoreThanItsBoundOfConnectionsInOneTurnOfTheEventLoopHoweverManyWait)
{
    std::vector<int> taken;
    LinkListener listener(1s, [&](int descriptor, const sockaddr *) { taken.push_back(descriptor); });
    ASSERT_TRUE(listener.listen(QHostAddress(QHostAddress::LocalHost), 0));
    // Connections queue up while the event loop is busy elsewhere.
    constexpr std::size_t waiting = 3 * LinkListener::acceptsPerTurn + 5;
    std::vector<int> connections;
    for (std::size_t count = 0; count < waiting; ++count)
        connections.push_back(connectTo(listener.port()));

    QCoreApplication::processEvents();
    EXPECT_EQ(taken.size(), LinkListener::acceptsPerTurn);
    // The rest on the turns that follow.
    EXPECT_TRUE(runUntil([&] { return taken.size() == waiting; }));

    for (const int descriptor : taken)
        ::close(descriptor);
    for (const int descriptor : connections)
        ::close(descriptor);
}

} // namespace
} // namespace vorlane
