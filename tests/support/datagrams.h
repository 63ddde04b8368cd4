#pragma once

// The phone's input datagrams, as the tests and benchmarks of the key receiver write them.

#include <QByteArray>

#include <initializer_list>

namespace vorlane::test {

// A datagram of exactly these byte values.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray datagram;
    for (const int value : values)
        datagram.append(char(value));
    return datagram;
}

// A keyboard report: type 1, the modifier byte, a reserved byte, and six key slots (the keys given, then zeros).
inline QByteArray report(int modifiers, std::initializer_list<int> keys)
{
    QByteArray datagram = bytes({1, modifiers, 0});
    for (const int key : keys)
        datagram.append(char(key));
    datagram.append(QByteArray(9 - datagram.size(), '\0'));
    return datagram;
}

inline QByteArray report(int modifiers, int key)
{
    return report(modifiers, {key});
}

// A media key: type 3 and the consumer usage, low byte first; 0 releases.
inline QByteArray consumer(int usage)
{
    return bytes({3, usage & 0xFF, usage >> 8});
}

} // namespace vorlane::test
