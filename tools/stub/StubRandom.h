#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// A small deterministic random stream (splitmix64): the same key gives the same numbers on
// every machine, so a hostile answer can be made again from its seed.
class StubRandom {
public:
    explicit StubRandom(quint64 key) : m_state(key) {}

    // A key made of a seed and a text (a method and a path) and a number (the request's count
    // on that path).
    static quint64 key(quint64 seed, const QString& text, quint64 number)
    {
        quint64 hash = 1469598103934665603ull;  // FNV-1a over the text's UTF-16 units
        for (const QChar c : text) {
            hash ^= c.unicode();
            hash *= 1099511628211ull;
        }
        StubRandom mix(seed ^ (hash + 0x9e3779b97f4a7c15ull * (number + 1)));
        return mix.next();
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // A number in [0, bound); 0 for a bound of 0.
    int below(int bound) { return bound > 0 ? int(next() % quint64(bound)) : 0; }
    // True `perMille` times in a thousand.
    bool chance(int perMille) { return below(1000) < perMille; }
    // A number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }

    template <typename T>
    const T& pick(const QList<T>& list)
    {
        return list.at(below(int(list.size())));
    }

private:
    quint64 m_state;
};
