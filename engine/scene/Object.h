// Abracadino — the base of game objects and components: an id with a generation check.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
    uint32_t slot = 0;   // 0 is never used: a default id is "none"
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

// Every game object and component registers in a table of slots; a slot is reused with a new
// generation once its object is gone, so an old id never finds the newcomer.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // An object that has been asked to go: still reachable until the end-of-frame flush removes
    // it; from then on every handle to it reads as empty.
    bool IsDestroyed() const { return _destroyed; }

    static Object* Resolve(ObjectId id);
    static size_t LiveCount();

protected:
    void MarkDestroyed();

private:
    ObjectId _id;
    bool _destroyed = false;
};

// A weak reference to an object of type T: reads as empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? target->Id() : ObjectId{}) {}

    T* Get() const
    {
        Object* o = Object::Resolve(_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return _id == o._id && bool(*this) == bool(o); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _id = {}; }
    ObjectId Id() const { return _id; }

private:
    ObjectId _id;
};

} // namespace engine
