// Owners of the platform's handles and COM references: every handle the code opens is held by
// one of these and closed when it goes, on every path.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include <stddef.h>

#include <new>

// One owned value of type T, closed with Closer when it goes. T{} is the empty value (a null
// handle, atom 0). A Closer with state (a function table, an instance handle) travels with the
// value; a Closer without state costs nothing.
template <typename T, typename Closer> class UniqueAny {
  public:
    UniqueAny() = default;
    explicit UniqueAny(T value, Closer closer = Closer()) : m_value(value), m_close(closer) {}
    ~UniqueAny() { reset(); }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : m_value(other.release()), m_close(other.m_close) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) {
            reset(other.release());
            m_close = other.m_close;
        }
        return *this;
    }

    T get() const { return m_value; }
    explicit operator bool() const { return m_value != T{}; }

    // Closes what is held and takes `value` in its place.
    void reset(T value = T{}) {
        T old = m_value;
        m_value = value;
        if (old != T{})
            m_close(old);
    }
    // Gives the value up without closing it.
    T release() {
        T value = m_value;
        m_value = T{};
        return value;
    }
    // For out-parameters: closes what is held and hands out the slot.
    T* put() {
        reset();
        return &m_value;
    }

  private:
    T m_value = T{};
    Closer m_close;
};

// A Closer that calls one fixed function of the platform.
template <typename T, auto Close> struct CloseWith {
    void operator()(T value) const { Close(value); }
};

using UniqueModule = UniqueAny<HMODULE, CloseWith<HMODULE, ::FreeLibrary>>;
using UniqueRegKey = UniqueAny<HKEY, CloseWith<HKEY, ::RegCloseKey>>;
using UniqueHook = UniqueAny<HHOOK, CloseWith<HHOOK, ::UnhookWindowsHookEx>>;
// Pins the module whose code holds the vtable of the COM object `p` (its provider's library) for
// the rest of the process: its objects may then be released at any time, even after their creator
// let COM go (which may free the library). False for a null object or an address in no module.
template <typename T> bool PinProviderOf(T* p) {
    HMODULE module = nullptr;
    return p != nullptr && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                  GET_MODULE_HANDLE_EX_FLAG_PIN,
                                              *reinterpret_cast<LPCWSTR const*>(p), &module);
}
// A kernel object's handle (a process, a thread, an event); null is the empty value.
using UniqueHandle = UniqueAny<HANDLE, CloseWith<HANDLE, ::CloseHandle>>;
// A string that COM allocated for its caller (a device identifier, say).
using UniqueCoTaskString = UniqueAny<LPWSTR, CloseWith<LPVOID, ::CoTaskMemFree>>;

// A window class belongs to the instance that registered it and goes with it.
struct WindowClassCloser {
    HINSTANCE instance = nullptr;
    BOOL(WINAPI* unregister)(LPCSTR, HINSTANCE) = ::UnregisterClassA;
    void operator()(ATOM atom) const { unregister(MAKEINTATOM(atom), instance); }
};
using UniqueWindowClass = UniqueAny<ATOM, WindowClassCloser>;

struct HeapFreeCloser {
    void operator()(void* p) const { HeapFree(GetProcessHeap(), 0, p); }
};

// An array on the process heap that never throws: a failed allocation leaves it empty.
template <typename T> class HeapArray {
  public:
    explicit HeapArray(size_t count) {
        if (count != 0 && count <= static_cast<size_t>(-1) / sizeof(T))
            m_block.reset(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, count * sizeof(T)));
    }
    explicit operator bool() const { return static_cast<bool>(m_block); }
    T* get() const { return static_cast<T*>(m_block.get()); }
    T& operator[](size_t i) const { return get()[i]; }

  private:
    UniqueAny<void*, HeapFreeCloser> m_block;
};

// A base for objects that live inside a host's process: they are made on the process heap with
// new (std::nothrow) only, so that a failed allocation answers null and never throws.
struct ProcessHeapObject {
    static void* operator new(size_t size, const std::nothrow_t&) noexcept {
        return HeapAlloc(GetProcessHeap(), 0, size);
    }
    static void operator delete(void* p) noexcept {
        if (p)
            HeapFree(GetProcessHeap(), 0, p);
    }
    static void* operator new(size_t) = delete;
};

// Holds one reference to a COM interface and releases it when it goes.
template <typename T> class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // For out-parameters: releases what is held and hands out the slot.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &m_p;
    }
    void** ReleaseAndGetVoidAddress() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }
    void Reset() {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->Release();
        }
    }
    // Forgets the reference without releasing it (the object's provider may be gone).
    void Abandon() { m_p = nullptr; }

  private:
    T* m_p = nullptr;
};

// A critical section: exists on Windows XP, costs an interlocked operation when uncontended,
// and may be entered again by the thread that holds it.
class CriticalSection {
  public:
    CriticalSection() { InitializeCriticalSection(&m_cs); }
    ~CriticalSection() { DeleteCriticalSection(&m_cs); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_cs); }
    void Leave() { LeaveCriticalSection(&m_cs); }

  private:
    CRITICAL_SECTION m_cs;
};

// Holds a critical section for the life of the object.
class CriticalSectionLock {
  public:
    explicit CriticalSectionLock(CriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~CriticalSectionLock() { m_cs.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  private:
    CriticalSection& m_cs;
};
