#include "studio/link/pairing_secret.h"

#include "studio/link/link_logging.h"
#include "studio/platform/application_support_directory.h"

#include <QFile>
#include <QSaveFile>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <array>
#include <stdexcept>

namespace vorlane {

namespace {

constexpr qsizetype secretLength = 16;
const QString secretFileName = QStringLiteral("link_secret");

// White space as Unicode defines it, and the byte-order mark that editors put in front of a file.
bool isTrimmable(QChar character)
{
    return character.isSpace() || character == QChar(0xFEFF);
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

[[noreturn]] void fail(const QFileDevice &file, const char *what)
{
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(QLatin1String(what), file.fileName(), file.errorString())
                                 .toStdString());
}

// The stored secret, or none when the file is missing or does not hold one. Throws when the file cannot be read.
std::optional<QString> readStoredSecret(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(file, "cannot open");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file, "cannot read");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw std::runtime_error((path + QStringLiteral(" is not UTF-8 text")).toStdString());
    QString secret = trimmed(text);
    if (secret.size() != secretLength)
        return std::nullopt;
    return secret;
}

} // namespace

void storePairingSecret(const QString &secret)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The secret goes into a file of its own beside the old one, which then takes the old one's place in a single
    // rename: a reader finds the old secret or the new one, never a part of either, and a failure leaves the old
    // file as it was. The new file is narrowed to its owner before the secret goes in.
    QSaveFile file(ApplicationSupportDirectory::instance().path() + QLatin1Char('/') + secretFileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(file, "cannot open");
    if (!file.setPermissions(ownerOnly))
        fail(file, "cannot restrict the permissions of");
    const QByteArray bytes = secret.toUtf8();
    if (file.write(bytes) != bytes.size())
        fail(file, "cannot write");
    if (!file.commit())
        fail(file, "cannot replace");
}

QString generatePairingSecret()
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::array<quint32, secretLength / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString secret;
    secret.reserve(secretLength);
    // One random byte per digit, of which the low four bits are used: all 256 byte values map evenly.
    for (const quint32 word : words) {
        for (int byte = 0; byte < 4; ++byte)
            secret.append(QLatin1Char(hexDigits[(word >> (8 * byte)) & 0xF]));
    }
    return secret;
}

QString loadOrCreatePairingSecret()
{
    try {
        const QString path = ApplicationSupportDirectory::instance().path() + QLatin1Char('/') + secretFileName;
        if (std::optional<QString> stored = readStoredSecret(path))
            return *stored;
        QString secret = generatePairingSecret();
        storePairingSecret(secret);
        return secret;
    } catch (const std::exception &error) {
        qCWarning(lcLink).noquote() << "the pairing secret cannot be kept, so this run uses one that is not stored:"
                                    << error.what();
    }
    return generatePairingSecret();
}

} // namespace vorlane
