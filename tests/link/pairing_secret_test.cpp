/*
 * Checks how the link server picks its pairing secret. A link_secret file in the
 * application-support directory is trimmed and kept when it holds sixteen UTF-16 code units.
 * Otherwise the server makes sixteen lowercase hex digits and writes them for the owner only. When
 * the directory is missing, a new secret lasts for that run and the log says why without the
 * secret in it. Each fixture test starts servers through LinkServerFixture, which registers its
 * temporary directory as the support service before startServer and reads the secret back out of
 * the QR payload. It also checks which address firstLanAddress picks and the form of
 * generatePairingSecret.
 */
#include "studio/link/lan_address.h"
#include "studio/link/pairing_secret.h"
#include "tests/link/link_test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace vorlane {
namespace {

using test::await;

// Anchored at both ends, so seventeen digits or any upper-case digit fail the match.
const QRegularExpression newSecretForm(QStringLiteral("^[0-9a-f]{16}$"));

class PairingSecretTest : public test::LinkServerFixture {
protected:
    QString secretPath() const { return directory.filePath(QStringLiteral("link_secret")); }

    QByteArray storedBytes() const
    {
        QFile file(secretPath());
        // An absent or unopenable file gives the marker "<no file>" instead of empty bytes, so an
        // empty file and a missing one never compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    void store(const QByteArray &bytes) const
    {
        QFile file(secretPath());
        // An ASSERT here only returns from this helper, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static bool ownerOnly(const QString &path)
    {
        // Any group or other bit fails the check: 0644 fails, 0600 passes, and 0000 fails because
        // the owner bits are also required.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        return (permissions & others) == 0 && (permissions & QFileDevice::ReadOwner)
            && (permissions & QFileDevice::WriteOwner);
    }
};

TEST_F(PairingSecretTest, FirstStartStoresANewSecretForItsOwnerOnly)
{
    startServer();
    const QByteArray stored = storedBytes();
    EXPECT_EQ(stored.size(), 16);
    EXPECT_TRUE(newSecretForm.match(QString::fromLatin1(stored)).hasMatch()) << stored.toStdString();
    EXPECT_TRUE(ownerOnly(secretPath()));
    const QString host = server->lanHost().value_or(QStringLiteral("0.0.0.0"));
    EXPECT_EQ(server->qrPayload(), QStringLiteral("vorlane://link?host=") + host + QStringLiteral("&port=")
                                       + QString::number(server->serverPort()) + QStringLiteral("&secret=")
                                       + QString::fromLatin1(stored));
}

TEST_F(PairingSecretTest, StoredTextIsTrimmedAndUsedWhenItHasSixteenCharacters)
{
    struct Case {
        const char *name;
        QByteArray file;
        QString secret;
    };
    // Length is counted after trimming and in UTF-16 code units. Fifteen é plus "!" is sixteen
    // characters, though more bytes in UTF-8. Eight emoji are sixteen units because each one is a
    // surrogate pair.
    const std::vector<Case> cases = {
        {"line ending", "0123456789abcdef\n", QStringLiteral("0123456789abcdef")},
        {"white space and upper case", " \tABCDEFGHIJKLMNOP\r\n", QStringLiteral("ABCDEFGHIJKLMNOP")},
        {"non-ASCII", "ééééééééééééééé!", QStringLiteral("ééééééééééééééé!")},
        {"UTF-16 code units, not code points", "😀😀😀😀😀😀😀😀", QStringLiteral("😀😀😀😀😀😀😀😀")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.file);
        // startServer replaces the previous server, so each case is a fresh start that reads the
        // file just stored.
        startServer();
        EXPECT_TRUE(server->qrPayload().endsWith(QStringLiteral("&secret=") + c.secret)) << server->qrPayload().toStdString();
        // The file stays byte for byte as written, untrimmed white space included.
        EXPECT_EQ(storedBytes(), c.file) << "a usable file is left alone";
    }
}

TEST_F(PairingSecretTest, StoredTextOfAnotherLengthIsReplaced)
{
    // Fifteen and seventeen characters, empty, and line breaks only, which trims to nothing.
    for (const QByteArray &file : {QByteArray("0123456789abcde"), QByteArray("0123456789abcdef0"), QByteArray(),
                                   QByteArray("\n\n")}) {
        SCOPED_TRACE(file.toStdString());
        store(file);
        // Widened first so that the replacement has to narrow the mode back to owner-only.
        QFile::setPermissions(secretPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther);
        startServer();
        const QByteArray stored = storedBytes();
        EXPECT_TRUE(newSecretForm.match(QString::fromLatin1(stored)).hasMatch()) << stored.toStdString();
        EXPECT_EQ(secret(), stored);
        EXPECT_TRUE(ownerOnly(secretPath()));
    }
}

TEST_F(PairingSecretTest, UnreadableFileGivesASecretThatIsNotStored)
{
    const QByteArray notText = "\xFF\xFE" "0123456789abcd";
    store(notText);
    startServer();
    EXPECT_TRUE(newSecretForm.match(QString::fromLatin1(secret())).hasMatch());
    // The server still invents a secret but leaves a file it could not read untouched.
    EXPECT_EQ(storedBytes(), notText);
}

TEST_F(PairingSecretTest, MissingDirectoryGivesAFreshUnstoredSecretOnEveryStart)
{
    const test::MissingSupportDirectory missing;
    // Replaces the fixture's service; TearDown clears the registration afterwards.
    ApplicationSupportDirectory::registerService(&missing);
    startServer();
    const QByteArray first = secret();
    startServer();
    const QByteArray second = secret();
    EXPECT_TRUE(newSecretForm.match(QString::fromLatin1(first)).hasMatch());
    EXPECT_TRUE(newSecretForm.match(QString::fromLatin1(second)).hasMatch());
    // Two starts giving different secrets shows nothing was carried over between them.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QDir(directory.path()).isEmpty());
}

TEST_F(PairingSecretTest, NewSecretIsStoredSoThatTheOldOneStaysRetiredAfterARestart)
{
    startServer();
    const QByteArray old = secret();
    // A file left readable by others by an earlier version is narrowed as it is replaced.
    QFile::setPermissions(secretPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    await(server->regenerateSecret());
    const QByteArray fresh = secret();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(storedBytes(), fresh);
    EXPECT_TRUE(ownerOnly(secretPath()));
    // Hidden files are listed too, so a dot-named temporary file would also show up.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("link_secret")})
        << "no half-written file is left beside it";

    // Resetting the unique_ptr destroys the old server, so the new one must find the fresh secret
    // in the file alone.
    startServer(); // the next run
    EXPECT_EQ(secret(), fresh);
    test::FakePhone stale;
    ASSERT_TRUE(stale.connectTo(server->serverPort()));
    stale.sendLine(helloLine(old));
    EXPECT_EQ(stale.readLine(), QByteArray(R"({"ok":false,"error":"bad_secret"})"));
    EXPECT_TRUE(stale.waitForClose());
    test::FakePhone paired;
    link(paired);
    EXPECT_TRUE(server->isLinked());
}

TEST_F(PairingSecretTest, NewSecretThatCannotBeStoredHoldsForThisRunAndLeavesTheFileAsItWas)
{
    startServer();
    const QByteArray stored = storedBytes();
    const test::MissingSupportDirectory missing;
    ApplicationSupportDirectory::registerService(&missing);
    // Made after startServer, so it only sees lines logged in the vorlane.link category during
    // regeneration.
    const test::LinkLog log;
    await(server->regenerateSecret());
    const QByteArray fresh = secret();
    EXPECT_NE(fresh, stored);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const QString &line) {
        return line.contains(QStringLiteral("cannot be stored")) && line.contains(QStringLiteral("no directory"));
    })) << "the log says why the new code lasts for this run only";
    EXPECT_TRUE(std::none_of(log.lines.begin(), log.lines.end(), [&](const QString &line) {
        return line.contains(QString::fromLatin1(fresh));
    })) << "the secret itself stays out of the log";
    test::FakePhone phone;
    link(phone);
    EXPECT_TRUE(server->isLinked()) << "the new code holds for this run";

    // The fixture's directory is put back before checking that the failed store left the old file
    // as it was.
    ApplicationSupportDirectory::registerService(&support);
    EXPECT_EQ(storedBytes(), stored);
    startServer(); // the next run
    EXPECT_EQ(secret(), stored);
}

TEST_F(PairingSecretTest, NothingIsAdvertisedBeforeTheSecretIsKnown)
{
    const LinkServer unstarted(QHostAddress(QHostAddress::LocalHost), 0, test::patientTimings());
    // A server that was never started has no secret, so qrPayload throws and no host is offered.
    EXPECT_THROW(static_cast<void>(unstarted.qrPayload()), std::logic_error);
    EXPECT_EQ(unstarted.lanHost(), std::nullopt);
}

TEST(LanAddressTest, FirstIPv4AddressThatIsNeitherLoopbackNorLinkLocal)
{
    struct Case {
        std::vector<const char *> addresses;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {{"127.0.0.1", "::1", "fe80::1", "169.254.10.20", "192.168.1.17", "10.0.0.5"}, QStringLiteral("192.168.1.17")},
        {{"2001:db8::5", "10.0.0.5"}, QStringLiteral("10.0.0.5")},
        {{"169.254.0.1", "127.0.1.1", "::1"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        QList<QHostAddress> addresses;
        for (const char *address : c.addresses)
            addresses.append(QHostAddress(QString::fromLatin1(address)));
        EXPECT_EQ(firstLanAddress(addresses), c.expected);
    }
}

TEST(GeneratedSecretTest, SixteenLowerCaseHexDigitsThatDoNotRepeat)
{
    std::set<QString> seen;
    for (int round = 0; round < 200; ++round) {
        const QString secret = generatePairingSecret();
        EXPECT_TRUE(newSecretForm.match(secret).hasMatch()) << secret.toStdString();
        seen.insert(secret);
    }
    // Two hundred draws landing in a set of size 200 shows that no value came twice.
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
} // namespace vorlane
