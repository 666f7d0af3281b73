#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

struct Notification {
    QString name;
    const void* sender = nullptr;  // who posted it, when the poster named itself
    QVariant object;
    QVariantMap userInfo;
};

// Keeps an observation alive; the observer is removed when the token goes, so a screen that
// holds its tokens as members stops observing when it is released.
class ObservationToken {
public:
    virtual ~ObservationToken() = default;
};

// Named notifications within the process, delivered synchronously on the posting thread
// (the main thread in this application).
class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Observer = std::function<void(const Notification&)>;

    // Observes `name`; with a sender, only notifications posted by that sender.
    [[nodiscard]] std::shared_ptr<ObservationToken> observe(const QString& name, Observer observer,
                                                            const void* sender = nullptr);
    void post(const QString& name, const QVariant& object = {}, const void* sender = nullptr,
              const QVariantMap& userInfo = {});

    std::size_t observerCount(const QString& name) const;

private:
    struct Entry;
    class Token;
    void remove(const Entry* entry);

    std::vector<std::shared_ptr<Entry>> m_entries;
};
