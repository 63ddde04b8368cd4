#pragma once

#include "studio/link/link_server.h"
#include "studio/platform/application_support_directory.h"
#include "tests/support/event_loop.h"

#include <QHostAddress>
#include <QMessageLogContext>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vorlane::test {

// The lines that the link writes to the log while it lives.
class LinkLog {
public:
    LinkLog()
    {
        current = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (context.category && std::string_view(context.category) == "vorlane.link")
                current->lines.push_back(text);
        });
    }
    LinkLog(const LinkLog &) = delete;
    LinkLog &operator=(const LinkLog &) = delete;
    ~LinkLog()
    {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }

    std::vector<QString> lines;

private:
    static inline LinkLog *current = nullptr;
    QtMessageHandler previous_;
};

// An application-support directory at a path of the test's choosing.
class FixedSupportDirectory : public ApplicationSupportDirectory {
public:
    explicit FixedSupportDirectory(QString path) : path_(std::move(path)) {}
    QString path() const override { return path_; }

private:
    QString path_;
};

// A platform that cannot give an application-support directory.
class MissingSupportDirectory : public ApplicationSupportDirectory {
public:
    QString path() const override { throw ApplicationSupportDirectoryError("no directory in this test"); }
};

// The phone's end of the link: a TCP client on loopback that sends raw bytes and collects what the studio sends.
class FakePhone {
public:
    FakePhone()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
    }

    // Connects to the studio on loopback, from another loopback address when one is given (127.0.0.2, ...).
    bool connectTo(quint16 port, const std::optional<QHostAddress> &from = std::nullopt)
    {
        if (from && !socket.bind(*from))
            return false;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return runUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void sendLine(const QByteArray &line) { send(line + '\n'); }

    // The next line from the studio without its LF, or none when no whole line comes before the deadline.
    std::optional<QByteArray> readLine(std::chrono::milliseconds deadline = 5s)
    {
        if (!runUntil([this] { return received.contains('\n'); }, deadline))
            return std::nullopt;
        const qsizetype end = received.indexOf('\n');
        QByteArray line = received.left(end);
        received.remove(0, end + 1);
        return line;
    }

    // True once the studio has closed the connection.
    bool waitForClose(std::chrono::milliseconds deadline = 5s)
    {
        return runUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, deadline);
    }

    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

// Times that never fire on their own during a test, unless a test shortens one on purpose.
inline LinkTimings patientTimings()
{
    using namespace std::chrono_literals;
    return LinkTimings{5s, 5s, 1h, 150ms};
}

// Awaits a task that must fail with E and hands the failure back; any other outcome fails the test.
template <typename E, typename T>
E failureOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const E &error) {
        return error;
    }
    ADD_FAILURE() << "the task did not fail";
    throw std::runtime_error("the task did not fail");
}

// A link server on loopback with a private application-support directory, and a record of its link events.
class LinkServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        ApplicationSupportDirectory::registerService(&support);
    }

    void TearDown() override
    {
        server.reset();
        ApplicationSupportDirectory::registerService(nullptr);
    }

    // A started server; the event that start() announces is consumed, so `changes` begins empty.
    LinkServer &startServer(LinkTimings timings = patientTimings())
    {
        server = std::make_unique<LinkServer>(QHostAddress(QHostAddress::LocalHost), 0, timings);
        changes.clear();
        QObject::connect(server.get(), &LinkServer::linkChanges, server.get(),
                         [this](bool linked) { changes.push_back(linked); });
        await(server->start());
        EXPECT_TRUE(runUntil([this] { return !changes.empty(); }));
        EXPECT_EQ(changes, std::vector<bool>{false});
        changes.clear();
        return *server;
    }

    QByteArray secret() const { return server->qrPayload().section(QStringLiteral("&secret="), 1).toUtf8(); }

    QByteArray helloLine(const QByteArray &secretText) const
    {
        return R"({"cmd":"hello","secret":")" + secretText + R"(","device":"Test phone"})";
    }

    // Connects the phone, passes the hello and waits until the server has taken it as the link.
    void link(FakePhone &phone, const std::optional<QHostAddress> &from = std::nullopt)
    {
        ASSERT_TRUE(phone.connectTo(server->serverPort(), from));
        phone.sendLine(helloLine(secret()));
        const auto answer = phone.readLine();
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->startsWith(R"({"ok":true,)")) << answer->toStdString();
        ASSERT_TRUE(runUntil([&] { return server->isLinked() && server->peerAddress(); }));
    }

    QTemporaryDir directory;
    FixedSupportDirectory support{directory.path()};
    std::unique_ptr<LinkServer> server;
    std::vector<bool> changes;
};

} // namespace vorlane::test
