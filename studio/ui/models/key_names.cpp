/*
 * Converts between keyboard usages and the names the editors hold. A catalogued usage maps to its
 * catalogue name and back; any other usage becomes "Key 0x" and its hexadecimal digits, which
 * usageOfName parses back to the number.
 */
#include "studio/ui/models/key_names.h"

#include "domain/layers/key_catalogue.h"

#include <QRegularExpression>

namespace vorlane {

namespace {

const QString uncataloguedPrefix = QStringLiteral("Key 0x");

} // namespace

QString nameForUsage(std::optional<std::int64_t> usage, const QString &fallback)
{
    if (!usage)
        return fallback;
    if (const auto name = keyNameForUsage(*usage))
        return QString::fromStdString(*name);
    // A negative usage keeps its sign after the prefix, so that it reads back as itself.
    const QString digits = *usage < 0 ? QStringLiteral("-") + QString::number(-static_cast<qulonglong>(*usage), 16)
                                      : QString::number(*usage, 16);
    return uncataloguedPrefix + digits;
}

std::optional<std::int64_t> usageOfName(const QString &name)
{
    if (const auto usage = usageForKeyName(name.toStdString()))
        return *usage;
    // Only lower-case digits match, as nameForUsage writes them; the prefix is escaped so its
    // characters match literally.
    static const QRegularExpression uncatalogued(QStringLiteral("^%1(-?)([0-9a-f]+)$")
                                                     .arg(QRegularExpression::escape(uncataloguedPrefix)));
    const QRegularExpressionMatch match = uncatalogued.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits beyond the qlonglong range fail to convert, and the name then stands for no usage.
    const qlonglong magnitude = match.captured(2).toLongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // An empty first capture means no minus sign: "Key 0x-64" reads as -100.
    return match.captured(1).isEmpty() ? magnitude : -magnitude;
}

} // namespace vorlane
