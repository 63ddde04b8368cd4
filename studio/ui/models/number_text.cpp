#include "studio/ui/models/number_text.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vorlane {

std::optional<std::int64_t> parseIntegerText(const QString &text)
{
    // Capture 1 is the sign, capture 2 the hexadecimal digits and capture 3 the decimal digits;
    // only one of 2 and 3 takes part in a match.
    static const QRegularExpression integer(QStringLiteral("^([+-]?)(?:0[xX]([0-9A-Fa-f]+)|([0-9]+))$"));
    const QRegularExpressionMatch match = integer.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == QLatin1String("-");
    const bool hexadecimal = match.hasCaptured(2);
    const QString digits = hexadecimal ? match.captured(2) : match.captured(3);
    bool ok = false;
    // Reading the unsigned magnitude lets the negative limit through: "-9223372036854775808" is
    // 2^63, one above the largest positive value, and is allowed only with a minus.
    const qulonglong magnitude = digits.toULongLong(&ok, hexadecimal ? 16 : 10);
    constexpr auto largest = static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max());
    if (!ok || magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    if (negative)
        return magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseDecimalText(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok); // QString::toDouble reads the C locale
    // A literal such as "1e400" passes the pattern but is too large; it is refused whether the
    // conversion fails or yields infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace vorlane
