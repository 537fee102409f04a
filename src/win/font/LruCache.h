// src/win/font/LruCache.h
// A map that keeps at most a fixed number of entries and drops the least recently used one
// when a new one would pass that. The font caches use it so that a program asking for ever new
// sizes or names cannot grow them without end.
#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace win::font {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : FCapacity(capacity < 1 ? 1 : capacity) {}

    // The entry of `key`, now the most recent; nullptr when there is none. The pointer is good
    // until the next Insert, Erase or Clear.
    Value* Find(const Key& key) {
        auto it = FIndex.find(key);
        if (it == FIndex.end()) return nullptr;
        FOrder.splice(FOrder.begin(), FOrder, it->second);
        return &it->second->second;
    }

    // Adds or replaces the entry of `key` as the most recent; drops the oldest past capacity.
    // A dropped value is destroyed here: callers keep their own shared_ptr to what they use.
    Value& Insert(Key key, Value value) {
        if (auto it = FIndex.find(key); it != FIndex.end()) {
            FOrder.erase(it->second);
            FIndex.erase(it);
        }
        FOrder.emplace_front(std::move(key), std::move(value));
        FIndex.emplace(FOrder.front().first, FOrder.begin());
        while (FOrder.size() > FCapacity) {
            FIndex.erase(FOrder.back().first);
            FOrder.pop_back();
        }
        return FOrder.front().second;
    }

    template <typename Predicate>
    void EraseIf(Predicate drop) {
        for (auto it = FOrder.begin(); it != FOrder.end();) {
            if (drop(it->first, it->second)) {
                FIndex.erase(it->first);
                it = FOrder.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Clear() {
        FIndex.clear();
        FOrder.clear();
    }
    std::size_t Size() const { return FOrder.size(); }
    std::size_t Capacity() const { return FCapacity; }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    std::size_t FCapacity;
    Entries FOrder;  // most recent first
    std::unordered_map<Key, typename Entries::iterator, Hash> FIndex;
};

}  // namespace win::font
