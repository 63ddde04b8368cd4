/*
 * Tests PeerPenalties, which counts strikes against each peer address and, once the strike count
 * is reached, refuses the address for a penalty. That penalty doubles across offences in a row up
 * to a cap and starts over after a clean spell as long as the cap. Every call takes its own
 * time_point, so the tests move time by hand instead of waiting. forgive clears an address and
 * keeps it from being struck again, and the number of remembered addresses is bounded. PeerAddress
 * is checked to treat every form of one IPv4 address as a single value.
 */
#include "studio/link/peer_penalties.h"

#include <QHostAddress>

#include <netinet/in.h>
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using Clock = PeerPenalties::Clock;

const PeerAddress stranger = PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("127.0.0.2")));
const PeerAddress phone = PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("127.0.0.3")));

// With two strikes per offence, penalties in a row run 2s, 4s, 8s, then 16s at the cap.
PeerPenalties::Rules rules()
{
    PeerPenalties::Rules rules;
    rules.strikes = 2;
    rules.firstPenalty = 2s;
    rules.longestPenalty = 16s;
    return rules;
}

TEST(PeerAddressTest, AnIPv4AddressIsOneValueInEveryForm)
{
    sockaddr_in accepted{};
    accepted.sin_family = AF_INET;
    ::inet_pton(AF_INET, "192.0.2.7", &accepted.sin_addr);
    const PeerAddress fromSystem = PeerAddress::fromSocketAddress(reinterpret_cast<const sockaddr *>(&accepted));
    EXPECT_EQ(fromSystem, PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("192.0.2.7"))));
    // The IPv4-mapped IPv6 form equals the plain IPv4 one, and toString gives the dotted form.
    EXPECT_EQ(fromSystem, PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("::ffff:192.0.2.7"))));
    EXPECT_NE(fromSystem, PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("192.0.2.8"))));
    EXPECT_EQ(fromSystem.toString(), QStringLiteral("192.0.2.7"));
    EXPECT_EQ(PeerAddress::fromHostAddress(QHostAddress(QStringLiteral("2001:db8::1"))).toString(),
              QStringLiteral("2001:db8::1"));
}

TEST(PeerPenaltiesTest, AddressIsHeldBackAfterItsStrikesUntilThePenaltyEnds)
{
    PeerPenalties penalties(rules());
    const Clock::time_point start{};
    // strike returns the penalty it imposes; the first strike imposes none.
    EXPECT_EQ(penalties.strike(stranger, start), 0ms);
    EXPECT_FALSE(penalties.refuses(stranger, start));
    EXPECT_EQ(penalties.strike(stranger, start + 1ms), 2s);
    EXPECT_TRUE(penalties.refuses(stranger, start + 1ms));
    EXPECT_FALSE(penalties.refuses(phone, start + 1ms));
    // Connections let in before the penalty may still end badly meanwhile: no new offence.
    EXPECT_EQ(penalties.strike(stranger, start + 1s), 0ms);
    EXPECT_EQ(penalties.strike(stranger, start + 1s), 0ms);
    // The penalty starts at 1ms and lasts 2s, ending at 2001ms; refusal holds at 2000ms and is
    // gone at 2001ms.
    EXPECT_TRUE(penalties.refuses(stranger, start + 2s));
    EXPECT_FALSE(penalties.refuses(stranger, start + 2s + 1ms));
}

TEST(PeerPenaltiesTest, PenaltiesInARowDoubleUpToTheLongestAndACleanSpellStartsOver)
{
    PeerPenalties penalties(rules());
    Clock::time_point now{};
    // Two strikes at one instant make one offence; the second strike's result is the penalty.
    const auto offendAgain = [&] {
        penalties.strike(stranger, now);
        return penalties.strike(stranger, now);
    };
    std::vector<std::chrono::milliseconds> given;
    for (int round = 0; round < 5; ++round) {
        given.push_back(offendAgain());
        now += given.back(); // at once when it lifts
    }
    EXPECT_EQ(given, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 16s}));

    // The last 16s penalty just ended, and 16s minus 1ms is short of a clean spell, so the next
    // offence still counts as in a row.
    now += 16s - 1ms; // not quite clean for as long as the longest penalty
    EXPECT_EQ(offendAgain(), 16s);
    // The 16s penalty from the offence above runs out, then 16s clean follows, so the doubling
    // starts over at 2s.
    now += 16s + 16s;
    EXPECT_EQ(offendAgain(), 2s);
}

TEST(PeerPenaltiesTest, AddressThatPassedAHelloIsForgivenAndNeverHeldBack)
{
    PeerPenalties penalties(rules());
    const Clock::time_point start{};
    penalties.strike(phone, start);
    penalties.strike(phone, start);
    ASSERT_TRUE(penalties.refuses(phone, start));
    // After forgive, the address is no longer refused, and four later strikes impose nothing.
    penalties.forgive(phone);
    EXPECT_FALSE(penalties.refuses(phone, start));
    for (int strike = 0; strike < 4; ++strike)
        EXPECT_EQ(penalties.strike(phone, start + 1s), 0ms);
    EXPECT_FALSE(penalties.refuses(phone, start + 1s));
}

TEST(PeerPenaltiesTest, RemembersAtMostSoManyAddressesAndMakesRoomWithStaleOnes)
{
    PeerPenalties::Rules few = rules();
    // With room for one record, the stranger's record fills it, so the phone's strikes go
    // unrecorded and never add up.
    few.mostRemembered = 1;
    PeerPenalties penalties(few);
    const Clock::time_point start{};
    penalties.strike(stranger, start);
    penalties.strike(stranger, start);
    EXPECT_EQ(penalties.strike(phone, start), 0ms);
    EXPECT_EQ(penalties.strike(phone, start), 0ms) << "no room for a second address";
    EXPECT_FALSE(penalties.refuses(phone, start));
    EXPECT_EQ(penalties.remembered(), 1u);

    // Once the first has been clean for the longest penalty, its record gives way.
    const Clock::time_point later = start + 2s + 16s;
    penalties.strike(phone, later);
    EXPECT_EQ(penalties.strike(phone, later), 2s);
    EXPECT_TRUE(penalties.refuses(phone, later));
    EXPECT_FALSE(penalties.refuses(stranger, later));
}

} // namespace
} // namespace vorlane
