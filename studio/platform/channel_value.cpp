/*
 * Reads a ChannelValue by its kind. Each to… accessor answers only when the variant holds exactly
 * that alternative, and find() searches a map's pairs in their stored order. toDebugString()
 * prints any value recursively through a visitor.
 */
#include "studio/platform/channel_value.h"

#include <QStringList>

namespace vorlane {

std::optional<bool> ChannelValue::toBool() const
{
    // Exact kinds only: an integer 1 gives nothing here.
    if (const auto *value = std::get_if<bool>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> ChannelValue::toInt() const
{
    if (const auto *value = std::get_if<std::int64_t>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<double> ChannelValue::toDouble() const
{
    if (const auto *value = std::get_if<double>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<QString> ChannelValue::toString() const
{
    if (const auto *value = std::get_if<QString>(&value_))
        return *value;
    return std::nullopt;
}

const ChannelValue *ChannelValue::find(const QString &key) const
{
    const Map *map = asMap();
    if (!map)
        return nullptr;
    // This is a linear scan, so the first pair wins if a key appears twice.
    for (const auto &[name, value] : *map) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

QString ChannelValue::toDebugString() const
{
    struct Printer {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(bool value) const { return value ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(std::int64_t value) const { return QString::number(value); }
        QString operator()(double value) const
        {
            // 17 significant digits are enough to tell any two doubles apart.
            QString text = QString::number(value, 'g', 17);
            // Marks a whole double as a double: 4.0 prints as "4" and becomes "4.0", unlike the
            // integer 4. Exponent forms such as "1e+20" and "nan" or "inf" are left as they are.
            if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
                text += QStringLiteral(".0");
            return text;
        }
        QString operator()(const QString &value) const { return u'"' + value + u'"'; }
        QString operator()(const List &list) const
        {
            QStringList parts;
            for (const auto &element : list)
                parts << element.toDebugString();
            return u'[' + parts.join(QStringLiteral(", ")) + u']';
        }
        QString operator()(const Map &map) const
        {
            QStringList parts;
            for (const auto &[key, value] : map)
                parts << u'"' + key + QStringLiteral("\": ") + value.toDebugString();
            return u'{' + parts.join(QStringLiteral(", ")) + u'}';
        }
    };
    // std::visit picks the overload for the held alternative; lists and maps recurse through
    // toDebugString().
    return std::visit(Printer{}, value_);
}

} // namespace vorlane
