#pragma once
// GenericDictionary<TKey, TValue>: a key-to-value map that authored data can carry. Its authored
// form is the list of rows m_KeyValueList; after loading, OnAfterDeserialize turns the rows into
// the live map that every lookup uses (the first row of a key wins; rows with a null or repeated
// key stay in the list, are left out of the map and set m_KeyCollision). Before writing,
// OnBeforeSerialize appends the pairs added in code as rows. The asset loader and writer call
// those two hooks.
//
// The live map keeps its pairs in insertion order, so enumeration follows the rows it was built
// from and the rows written back come out in a stable order.
//
// Nothing here throws. A missing key read through the indexer, a key added twice and a CopyTo
// with bad arguments log one message (the map's fixed texts), change nothing and answer with an
// empty value or false; callers that are not sure of a key use TryGetValue or ContainsKey.

#include <algorithm>
#include <concepts>
#include <functional>
#include <ranges>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace generic_dictionary_detail {

// A null key is only possible for keys that can be null: pointers and handle types that test
// false (such as object references whose target is gone).
template <class K>
bool IsNullKey(const K& key) {
  if constexpr (std::is_pointer_v<K> || std::is_null_pointer_v<K>) {
    return key == nullptr;
  } else if constexpr (std::is_class_v<K> && std::is_constructible_v<bool, const K&>) {
    return !static_cast<bool>(key);
  } else {
    return false;
  }
}

}  // namespace generic_dictionary_detail

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class GenericDictionary {
 public:
  using KeyValuePair = std::pair<TKey, TValue>;

  // One authored row.
  struct KeyValue {
    TKey Key{};
    TValue Value{};

    KeyValue() = default;
    KeyValue(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
    bool operator==(const KeyValue& o) const { return Key == o.Key && Value == o.Value; }
  };

  // The live map: pairs in insertion order plus a hash index into them.
  class Map {
   public:
    using iterator = typename std::vector<KeyValuePair>::const_iterator;

    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    iterator begin() const { return m_Pairs.begin(); }
    iterator end() const { return m_Pairs.end(); }
    bool contains(const TKey& key) const { return m_Index.find(key) != m_Index.end(); }
    // Null when the key is missing.
    const TValue* find(const TKey& key) const {
      auto it = m_Index.find(key);
      return it == m_Index.end() ? nullptr : &m_Pairs[it->second].second;
    }
    TValue* find(const TKey& key) {
      auto it = m_Index.find(key);
      return it == m_Index.end() ? nullptr : &m_Pairs[it->second].second;
    }
    void reserve(size_t n) {
      m_Pairs.reserve(n);
      m_Index.reserve(n);
    }
    // False (and nothing changes) when the key is already there.
    bool insert(TKey key, TValue value) {
      if (contains(key)) return false;
      m_Index.emplace(key, m_Pairs.size());
      m_Pairs.emplace_back(std::move(key), std::move(value));
      return true;
    }
    void set(const TKey& key, TValue value) {
      if (TValue* v = find(key))
        *v = std::move(value);
      else
        insert(key, std::move(value));
    }
    bool erase(const TKey& key) {
      auto it = m_Index.find(key);
      if (it == m_Index.end()) return false;
      size_t at = it->second;
      m_Index.erase(it);
      m_Pairs.erase(m_Pairs.begin() + static_cast<std::ptrdiff_t>(at));
      for (auto& entry : m_Index)
        if (entry.second > at) --entry.second;
      return true;
    }
    void clear() {
      m_Pairs.clear();
      m_Index.clear();
    }

   private:
    std::vector<KeyValuePair> m_Pairs;
    std::unordered_map<TKey, size_t, Hash> m_Index;
  };

  GenericDictionary() = default;
  virtual ~GenericDictionary() = default;
  GenericDictionary(const GenericDictionary&) = default;
  GenericDictionary& operator=(const GenericDictionary&) = default;

  // The serialised rows (authored form).
  std::vector<KeyValue> m_KeyValueList;
  // Set by OnAfterDeserialize when a row was skipped (null or repeated key).
  bool m_KeyCollision = false;
  // The live map; rebuilt by every OnAfterDeserialize. Not serialised.
  Map m_Dictionary;
  bool isReadOnly = false;

  // A missing key is logged as an error and reads as an empty value.
  const TValue& operator[](const TKey& key) const {
    if (const TValue* v = m_Dictionary.find(key)) return *v;
    engine::Log::Error("The given key was not present in the dictionary.");
    static const TValue kMissing{};
    return kMissing;
  }
  // Sets or replaces the value in the live map only (rows follow at the next OnBeforeSerialize).
  void Set(const TKey& key, TValue value) { m_Dictionary.set(key, std::move(value)); }

  // Views of the live map that follow later changes.
  auto Keys() const { return std::views::keys(m_Dictionary); }
  auto Values() const { return std::views::values(m_Dictionary); }
  int Count() const { return static_cast<int>(m_Dictionary.size()); }
  bool IsReadOnly() const { return isReadOnly; }
  bool ContainsKey(const TKey& key) const { return m_Dictionary.contains(key); }
  bool TryGetValue(const TKey& key, TValue& value) const {
    if (const TValue* v = m_Dictionary.find(key)) {
      value = *v;
      return true;
    }
    value = TValue{};
    return false;
  }
  bool Contains(const KeyValuePair& pair) const {
    const TValue* v = m_Dictionary.find(pair.first);
    return v && *v == pair.second;
  }

  // False for a key already there: logged as a warning, and the value it has stays. The rows are
  // not touched.
  virtual bool Add(const TKey& key, const TValue& value) {
    if (m_Dictionary.insert(key, value)) return true;
    engine::Log::Warning("An item with the same key has already been added.");
    return false;
  }
  virtual bool Add(const KeyValuePair& pair) { return Add(pair.first, pair.second); }

  // Removes the key from the map and the first row with that key.
  bool Remove(const TKey& key) {
    if (!m_Dictionary.erase(key)) return false;
    auto row =
        std::find_if(m_KeyValueList.begin(), m_KeyValueList.end(), [&](const KeyValue& r) { return r.Key == key; });
    if (row != m_KeyValueList.end()) m_KeyValueList.erase(row);
    return true;
  }
  // Only when the map holds the key with an equal value.
  bool Remove(const KeyValuePair& pair) {
    if (!Contains(pair)) return false;
    return Remove(pair.first);
  }

  // Empties both the map and the rows.
  void Clear() {
    m_Dictionary.clear();
    m_KeyValueList.clear();
  }

  // Copies the pairs in map order into array from arrayIndex on. Checks first, in this order (a
  // null array, a negative index, too little room), and when a check fails logs it as an error,
  // copies nothing and returns false.
  bool CopyTo(std::vector<KeyValuePair>* array, int arrayIndex) const {
    const char* fault = nullptr;
    if (!array)
      fault = "The array cannot be null.";
    else if (arrayIndex < 0)
      fault = "The starting array index cannot be negative.";
    else if (array->size() - std::min(array->size(), static_cast<size_t>(arrayIndex)) < m_Dictionary.size())
      fault = "The destination array has fewer elements than the collection.";
    if (fault) {
      engine::Log::Error("{0}", fault);
      return false;
    }
    std::copy(m_Dictionary.begin(), m_Dictionary.end(), array->begin() + arrayIndex);
    return true;
  }

  typename Map::iterator begin() const { return m_Dictionary.begin(); }
  typename Map::iterator end() const { return m_Dictionary.end(); }

  // Before writing: appends each live pair that has no equal row. Rows are never removed,
  // reordered or rewritten here, so skipped rows survive a round trip.
  virtual void OnBeforeSerialize() {
    for (const KeyValuePair& pair : m_Dictionary) {
      KeyValue row(pair.first, pair.second);
      if (std::find(m_KeyValueList.begin(), m_KeyValueList.end(), row) == m_KeyValueList.end())
        m_KeyValueList.push_back(std::move(row));
    }
  }

  // After the rows were read: rebuilds the live map from them in row order.
  virtual void OnAfterDeserialize() {
    m_KeyCollision = false;
    m_Dictionary = Map();
    m_Dictionary.reserve(m_KeyValueList.size());
    for (const KeyValue& row : m_KeyValueList) {
      if (generic_dictionary_detail::IsNullKey(row.Key) || m_Dictionary.contains(row.Key)) {
        m_KeyCollision = true;
        continue;
      }
      Add(row.Key, row.Value);
    }
  }
};
