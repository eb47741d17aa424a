// An owning array on the process heap that never throws: a failed allocation leaves it empty.
#pragma once

#include <windows.h>

template <typename T> class HeapArray {
  public:
    explicit HeapArray(size_t count) {
        if (count != 0 && count <= static_cast<size_t>(-1) / sizeof(T))
            m_p = static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, count * sizeof(T)));
    }
    ~HeapArray() {
        if (m_p)
            HeapFree(GetProcessHeap(), 0, m_p);
    }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;

    explicit operator bool() const { return m_p != nullptr; }
    T* get() const { return m_p; }
    T& operator[](size_t i) const { return m_p[i]; }

  private:
    T* m_p = nullptr;
};
