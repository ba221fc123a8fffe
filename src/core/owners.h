// The three ways to hold tracked memory: one record (Owned), a record with several users (Shared), and an array
// (Tracked_Vector). A record made of these is copied and destroyed by the compiler.
#pragma once

#include "core/memory.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace halcyra {

/// Ends the life of a record that came from the tracked allocator.
template <class T>
void tracked_delete(T* record)
{
    record->~T();
    tracked_free(reinterpret_cast<std::byte*>(record));
}

/// How an Owned<T> copies and destroys its record. A type that heads larger records (Object) specialises it.
template <class T>
struct Ownership {
    static T* copy(const T& record)
    {
        const char* const description = block_description(reinterpret_cast<const std::byte*>(&record));
        return new (tracked_malloc(1, sizeof(T), description)) T(record);
    }
    static void destroy(T* record) { tracked_delete(record); }
};

/// The only owner of a record, or null. Copying the owner copies the record.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}
    explicit Owned(T* adopted) : record(adopted) {}
    Owned(const Owned& other) : record(other ? Ownership<T>::copy(*other) : nullptr) {}
    Owned(Owned&& other) noexcept : record(other.release()) {}

    /// Takes over a larger record that begins with a T: an Owned<Disc> becomes an Owned<Object>.
    template <class Derived>
    Owned(Owned<Derived>&& other) noexcept : record(other.release())
    {
    }

    Owned& operator=(Owned other) noexcept
    {
        std::swap(record, other.record);
        return *this;
    }

    ~Owned()
    {
        if (record)
            Ownership<T>::destroy(record);
    }

    explicit operator bool() const { return record != nullptr; }
    T& operator*() const { return *record; }
    T* operator->() const { return record; }
    T* get() const { return record; }
    [[nodiscard]] T* release() { return std::exchange(record, nullptr); }

private:
    T* record = nullptr;
};

/// A new record: `tracked_new<Disc>("disc")`, or with the arguments of one of its constructors.
template <class T, class... Arguments>
Owned<T> tracked_new(const Purpose& purpose, Arguments&&... arguments)
{
    return Owned<T>(new (tracked_malloc(1, sizeof(T), purpose)) T(std::forward<Arguments>(arguments)...));
}

/// One of the users of a record, or null. Copying adds a user; the last user frees the record.
template <class T>
class Shared {
public:
    struct Counted {
        std::size_t References = 1;
        T record;

        template <class... Arguments>
        explicit Counted(Arguments&&... arguments) : record(std::forward<Arguments>(arguments)...)
        {
        }
    };

    Shared() = default;
    Shared(std::nullptr_t) {}
    explicit Shared(Counted* adopted) : counted(adopted) {}
    Shared(const Shared& other) : counted(other.counted)
    {
        if (counted)
            ++counted->References;
    }
    Shared(Shared&& other) noexcept : counted(std::exchange(other.counted, nullptr)) {}

    Shared& operator=(Shared other) noexcept
    {
        std::swap(counted, other.counted);
        return *this;
    }

    ~Shared()
    {
        if (counted && --counted->References == 0)
            tracked_delete(counted);
    }

    explicit operator bool() const { return counted != nullptr; }
    T& operator*() const { return counted->record; }
    T* operator->() const { return &counted->record; }
    T* get() const { return counted ? &counted->record : nullptr; }
    std::size_t users() const { return counted ? counted->References : 0; }

    /// Identity: both use the very same record.
    bool operator==(const Shared&) const = default;

private:
    Counted* counted = nullptr;
};

/// A new record with its first user.
template <class T, class... Arguments>
Shared<T> tracked_share(const Purpose& purpose, Arguments&&... arguments)
{
    using Counted = typename Shared<T>::Counted;
    return Shared<T>(tracked_new<Counted>(purpose, std::forward<Arguments>(arguments)...).release());
}

/// A string literal as a template argument.
template <std::size_t SIZE>
struct Literal {
    char text[SIZE];

    constexpr Literal(const char (&characters)[SIZE]) { std::copy_n(characters, SIZE, text); }
};

template <class T, Literal DESCRIPTION>
struct Tracked_Allocator {
    using value_type = T;

    template <class Other>
    struct rebind {
        using other = Tracked_Allocator<Other, DESCRIPTION>;
    };

    Tracked_Allocator() = default;
    template <class Other>
    Tracked_Allocator(const Tracked_Allocator<Other, DESCRIPTION>&)
    {
    }

    T* allocate(std::size_t count) { return reinterpret_cast<T*>(tracked_malloc(count, sizeof(T), DESCRIPTION.text)); }
    void deallocate(T* items, std::size_t) { tracked_free(reinterpret_cast<std::byte*>(items)); }

    bool operator==(const Tracked_Allocator&) const = default;
};

/// An array in tracked memory, with the description that an out-of-memory message gives:
/// `Tracked_Vector<Vector, "polygon points">`. Functions take a std::span of it.
template <class T, Literal DESCRIPTION>
using Tracked_Vector = std::vector<T, Tracked_Allocator<T, DESCRIPTION>>;

} // namespace halcyra
