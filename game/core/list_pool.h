#pragma once
// ListPool<T>: the process-wide pool of reusable lists, one pool per element type, so frame work
// (the fold solver, the map rebuild, section sets, outlines) reuses lists instead of allocating.
//
//   ListPool<Vector2>::List points = ListPool<Vector2>::Get();
//   ... fill and read *points ...
//   ListPool<Vector2>::Release(points);   // points is null afterwards
//
// A list of lists is pooled in two layers: the outer list from ListPool<ListPool<T>::List>, each
// inner list from ListPool<T>; at the end ReleaseList(*outer), then Release(outer).
//
// A handed-out list is owned by its handle alone (a unique pointer), so the pool never holds the
// same list twice. Releasing an empty handle (a null list, or the same variable a second time)
// and null entries in ReleaseList are caller faults: they are logged as errors in every build
// and ignored, so the pool stays sound and tests see the same behaviour as a shipped build.
//
// Get, Release and ReleaseList may run on any thread at once; a list itself belongs to its
// holder only. Released lists keep their capacity; the pool never shrinks.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/log.h"

template <class T>
class ListPool {
 public:
  using List = std::unique_ptr<std::vector<T>>;

  ListPool() = delete;

  // An empty list: the most recently released one, else a new one.
  static List Get() {
    Stack& stack = GetStack();
    {
      std::lock_guard<std::mutex> lock(stack.mutex);
      if (!stack.lists.empty()) {
        List list = std::move(stack.lists.back());
        stack.lists.pop_back();
        return list;
      }
    }
    return std::make_unique<std::vector<T>>();
  }

  // Clears the list, keeps it for the next Get and leaves the caller's handle null.
  static void Release(List& list) {
    if (!list) {
      engine::Log::Error("ListPool: ignored the release of a null list (released twice, or never taken)");
      return;
    }
    list->clear();
    Push(std::move(list));
    list.reset();
  }

  // Releases every inner list into this pool and empties the outer list; the outer list itself
  // stays with the caller (release it to its own pool afterwards).
  static void ReleaseList(std::vector<List>& lists) {
    for (size_t i = 0; i < lists.size(); ++i) {
      if (!lists[i]) {
        engine::Log::Error("ListPool: ignored a null entry {0} in a list of lists being released", i);
        continue;
      }
      lists[i]->clear();
      Push(std::move(lists[i]));
    }
    lists.clear();
  }
  static void ReleaseList(std::vector<List>* lists) {
    if (!lists) {
      engine::Log::Error("ListPool: ignored the release of a null list of lists");
      return;
    }
    ReleaseList(*lists);
  }

  // How many released lists wait in the pool (for tests and diagnostics).
  static size_t PooledCount() {
    Stack& stack = GetStack();
    std::lock_guard<std::mutex> lock(stack.mutex);
    return stack.lists.size();
  }

 private:
  struct Stack {
    std::mutex mutex;
    std::vector<List> lists;  // last in, first out
  };

  // Made on first use and never destroyed: lists released by static destructors at exit still
  // find their pool.
  static Stack& GetStack() {
    static Stack* s_Stack = new Stack();
    return *s_Stack;
  }

  static void Push(List list) {
    Stack& stack = GetStack();
    std::lock_guard<std::mutex> lock(stack.mutex);
    stack.lists.push_back(std::move(list));
  }
};
