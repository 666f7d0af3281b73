/*
 * Keeps observations as shared entries in a vector. observe adds an entry and returns a Token, and
 * destroying the Token marks the entry dead and erases it. post calls the live entries that match,
 * synchronously and in the order they were registered.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

struct NotificationCenter::Entry {
    QString name;
    const void* sender;
    Observer observer;
    // The token clears this before removal, so a post that is already walking its copy skips the
    // entry.
    bool alive = true;
};

class NotificationCenter::Token final : public ObservationToken {
public:
    // The centre is held weakly, so a token that outlives the centre neither keeps it alive nor
    // touches it.
    Token(std::weak_ptr<NotificationCenter> center, std::shared_ptr<Entry> entry)
        : m_center(std::move(center)), m_entry(std::move(entry)) {}
    ~Token() override
    {
        m_entry->alive = false;
        if (auto center = m_center.lock())
            center->remove(m_entry.get());
    }

private:
    std::weak_ptr<NotificationCenter> m_center;
    std::shared_ptr<Entry> m_entry;
};

std::shared_ptr<ObservationToken> NotificationCenter::observe(const QString& name, Observer observer,
                                                              const void* sender)
{
    auto entry = std::make_shared<Entry>(Entry{name, sender, std::move(observer)});
    m_entries.push_back(entry);
    return std::make_shared<Token>(weak_from_this(), entry);
}

void NotificationCenter::post(const QString& name, const QVariant& object, const void* sender,
                              const QVariantMap& userInfo)
{
    const Notification note{name, sender, object, userInfo};
    // Observers may add or remove observations while being called: walk a copy, and skip
    // an entry removed by an earlier observer of the same post.
    const auto entries = m_entries;
    for (const auto& entry : entries) {
        if (!entry->alive || entry->name != name)
            continue;
        // An observation without a sender takes posts from anyone; one with a sender takes only
        // posts that name that same sender.
        if (entry->sender && entry->sender != sender)
            continue;
        entry->observer(note);
    }
}

// Counts only live entries of that name, whatever sender they filter on.
std::size_t NotificationCenter::observerCount(const QString& name) const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
        [&](const auto& e) { return e->alive && e->name == name; }));
}

void NotificationCenter::remove(const Entry* entry)
{
    std::erase_if(m_entries, [entry](const auto& e) { return e.get() == entry; });
}
