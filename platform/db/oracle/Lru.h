// A small least-recently-used map: the caches of translations and prepared statements.
#pragma once

#include <QHash>
#include <functional>
#include <list>
#include <utility>

namespace db::oracle {

// The list holds the entries with the latest used in front, and the hash leads from a key to its
// list node. List iterators survive a splice, so reordering leaves the hash untouched.
template <class K, class V>
class Lru {
public:
    // The evict callback runs on each value that is replaced, pushed out or cleared, and may be
    // empty.
    explicit Lru(size_t capacity, std::function<void(V&)> evict = {}) : capacity_(capacity), evict_(std::move(evict)) {}
    ~Lru() { Clear(); }
    Lru(const Lru&) = delete;
    Lru& operator=(const Lru&) = delete;

    // A lookup counts as a use and moves the entry to the front.
    V* Find(const K& key)
    {
        auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        items_.splice(items_.begin(), items_, *it);
        return &(*it)->second;
    }

    V& Insert(const K& key, V value)
    {
        if (V* old = Find(key)) {
            if (evict_)
                evict_(*old);
            *old = std::move(value);
            return *old;
        }
        items_.emplace_front(key, std::move(value));
        index_.insert(key, items_.begin());
        // With a capacity of 2, inserting A, B and C drops A, unless A was looked up after B went
        // in.
        while (items_.size() > capacity_) {
            auto& last = items_.back();
            if (evict_)
                evict_(last.second);
            // The key is read from the node, so the hash entry goes before the node does.
            index_.remove(last.first);
            items_.pop_back();
        }
        return items_.front().second;
    }

    void Clear()
    {
        if (evict_)
            for (auto& i : items_)
                evict_(i.second);
        items_.clear();
        index_.clear();
    }

    size_t Size() const { return items_.size(); }

private:
    using List = std::list<std::pair<K, V>>;
    size_t capacity_;
    std::function<void(V&)> evict_;
    List items_;
    QHash<K, typename List::iterator> index_;
};

} // namespace db::oracle
