#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vorlane {

// A value carried by a method channel: null, bool, integer, double, text, list, or a map with text keys.
// The kinds stay apart as the standard codec keeps them: an integer is not a bool, and text is not a number.
class ChannelValue {
public:
    using List = std::vector<ChannelValue>;
    using Map = std::vector<std::pair<QString, ChannelValue>>; // keys in the order they were given

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : value_(value) {}
    ChannelValue(int value) : value_(std::int64_t{value}) {}
    ChannelValue(std::int64_t value) : value_(value) {}
    ChannelValue(double value) : value_(value) {}
    ChannelValue(QString value) : value_(std::move(value)) {}
    ChannelValue(const char *value) : value_(QString::fromUtf8(value)) {}
    ChannelValue(List value) : value_(std::move(value)) {}
    ChannelValue(Map value) : value_(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isDouble() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<QString>(value_); }
    bool isList() const { return std::holds_alternative<List>(value_); }
    bool isMap() const { return std::holds_alternative<Map>(value_); }

    // Each accessor answers only for its own kind; any other kind gives nothing.
    std::optional<bool> toBool() const;
    std::optional<std::int64_t> toInt() const;
    std::optional<double> toDouble() const;
    std::optional<QString> toString() const;
    const List *asList() const { return std::get_if<List>(&value_); }
    const Map *asMap() const { return std::get_if<Map>(&value_); }

    // The value under a key of a map; null when this is not a map or the key is absent.
    const ChannelValue *find(const QString &key) const;

    // A readable form for logs and test failures, e.g. {"usage": 4, "modifiers": 2}.
    QString toDebugString() const;

    friend bool operator==(const ChannelValue &, const ChannelValue &) = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, QString, List, Map> value_;
};

} // namespace vorlane
