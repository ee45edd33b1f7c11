#pragma once
// BinaryHeap<T>: the open set of the path search, a binary max-heap in an array: the item at
// index 0 is the greatest, the parent of index k is (k - 1) / 2 and its children 2k + 1 and
// 2k + 2. Ties keep their place (an item climbs only past a strictly lower parent), which fixes
// the order in which equal records leave the heap.
//
// Traits name the order (Compare > 0: the first is greater), equality, and a hook told of every
// item's new index, so a caller that remembers indices can re-sift an item without a scan.
// Storage is kept between uses: Reserve once, Clear per search, and nothing allocates after that.

#include <cstddef>
#include <vector>

template <class T>
struct BinaryHeapTraits {
  static int Compare(const T& a, const T& b) { return a.CompareTo(b); }
  static bool Equal(const T& a, const T& b) { return a.Equals(b); }
  static void Moved(T&, int) {}
};

template <class T, class Traits = BinaryHeapTraits<T>>
class BinaryHeap {
 public:
  struct HeapItem {
    int heapIndex = 0;
    T value{};
    int CompareTo(const HeapItem& other) const { return Traits::Compare(value, other.value); }
  };

  BinaryHeap() = default;
  explicit BinaryHeap(int maxHeapSize) { Reserve(maxHeapSize); }

  // Room for maxHeapSize items; never shrinks.
  void Reserve(int maxHeapSize) {
    if (maxHeapSize + 1 > int(m_Items.size())) m_Items.resize(size_t(maxHeapSize) + 1);
  }
  void Clear() { m_CurrentItemCount = 0; }
  int Count() const { return m_CurrentItemCount; }

  // Grows past the reserved size rather than writing beyond it.
  void Push(T value) {
    if (m_CurrentItemCount + 1 >= int(m_Items.size())) m_Items.resize(m_Items.size() * 2 + 2);
    Place(m_CurrentItemCount, value);
    SortUp(m_CurrentItemCount);
    ++m_CurrentItemCount;
  }

  // The greatest value; the caller checks Count first.
  T PopFirst() {
    T first = m_Items[0].value;
    --m_CurrentItemCount;
    if (m_CurrentItemCount > 0) {
      Place(0, m_Items[size_t(m_CurrentItemCount)].value);
      SortDown(0);
    }
    return first;
  }

  // The first item equal to value climbs to its place: an open item only ever gets better.
  void UpdateItem(const T& value) {
    for (int i = 0; i < m_CurrentItemCount; ++i)
      if (Traits::Equal(m_Items[size_t(i)].value, value)) {
        SortUp(i);
        return;
      }
  }
  // The same for an item whose index the caller keeps through Traits::Moved.
  void UpdateAt(int index) {
    if (index >= 0 && index < m_CurrentItemCount) SortUp(index);
  }

 private:
  void Place(int index, const T& value) {
    HeapItem& item = m_Items[size_t(index)];
    item.heapIndex = index;
    item.value = value;
    Traits::Moved(item.value, index);
  }
  void Swap(int a, int b) {
    const T va = m_Items[size_t(a)].value;
    Place(a, m_Items[size_t(b)].value);
    Place(b, va);
  }
  void SortUp(int index) {
    while (index > 0) {
      const int parent = (index - 1) / 2;
      if (m_Items[size_t(index)].CompareTo(m_Items[size_t(parent)]) <= 0) return;
      Swap(index, parent);
      index = parent;
    }
  }
  void SortDown(int index) {
    for (;;) {
      const int left = index * 2 + 1, right = index * 2 + 2;
      if (left >= m_CurrentItemCount) return;
      int child = left;
      if (right < m_CurrentItemCount && m_Items[size_t(left)].CompareTo(m_Items[size_t(right)]) < 0) child = right;
      if (m_Items[size_t(index)].CompareTo(m_Items[size_t(child)]) >= 0) return;
      Swap(index, child);
      index = child;
    }
  }

  std::vector<HeapItem> m_Items;
  int m_CurrentItemCount = 0;
};
