#pragma once
// Reference-counted interfaces of the task pool: a 128-bit interface
// identifier, the three reference-counting operations every interface starts
// with, and Ref<T>, the counted pointer that holds them. An object starts with
// a count of 0; the first Ref that takes it raises the count to 1, and the
// object destroys itself when the last Ref lets go.

#include <atomic>
#include <cstdint>
#include <utility>

namespace zel::tasks {

/// A 128-bit interface identifier, laid out as {D1-D2-D3-D4[0..1]-D4[2..7]}.
struct TGuid {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];

    friend bool operator==(const TGuid&, const TGuid&) = default;
};

/// Result codes of QueryInterface.
inline constexpr int32_t kSOk = 0;
inline constexpr int32_t kENoInterface = static_cast<int32_t>(0x80004002u);

/// Base of every reference-counted interface: QueryInterface, AddRef, Release.
class IInterface {
public:
    /// Identifier of the base interface itself.
    static constexpr TGuid IID = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

    /// Stores a counted reference to the interface `iid` in *obj and answers
    /// kSOk, or stores null and answers kENoInterface.
    virtual int32_t QueryInterface(const TGuid& iid, void** obj) = 0;
    /// Adds one reference; answers the new count.
    virtual int32_t AddRef() = 0;
    /// Drops one reference, destroying the object at 0; answers the new count.
    virtual int32_t Release() = 0;

protected:
    virtual ~IInterface() = default;
};

/// Counted pointer to an interface or object derived from IInterface.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    /// Takes a new reference to p (p may be a freshly created object with count 0).
    Ref(T* p) noexcept : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    Ref(const Ref& o) noexcept : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get()))
    {
    }
    template <class U>
    Ref(Ref<U>&& o) noexcept : m_p(static_cast<T*>(o.detach()))
    {
    }
    ~Ref()
    {
        if (m_p)
            m_p->Release();
    }

    Ref& operator=(Ref o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    /// Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    /// Takes over a reference the caller already owns (no AddRef).
    static Ref adopt(T* p) noexcept
    {
        Ref r;
        r.m_p = p;
        return r;
    }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

/// Asks `from` for the interface I; null when it does not implement it.
template <class I, class T>
Ref<I> queryInterface(const Ref<T>& from)
{
    void* out = nullptr;
    if (!from || from->QueryInterface(I::IID, &out) != kSOk)
        return nullptr;
    return Ref<I>::adopt(static_cast<I*>(out));
}

/// The reference count shared by the pool's classes.
class RefCount {
public:
    int32_t add() noexcept { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    /// Answers the new count; the caller destroys the object when it is 0.
    int32_t drop() noexcept { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    int32_t value() const noexcept { return m_count.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_count{0};
};

} // namespace zel::tasks
