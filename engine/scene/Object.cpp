// Abracadino — the object slot table.
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool live = false; // resolvable (cleared when the object is marked destroyed)
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty
    std::vector<uint32_t> free;
    size_t live = 0;
};

// Never destroyed: objects held by other statics (a scene still loaded at exit) leave the table
// after it would otherwise have gone.
Table& T()
{
    static Table* table = new Table;
    return *table;
}

} // namespace

Object::Object()
{
    auto& t = T();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    auto& s = t.slots[slot];
    s.object = this;
    s.live = true;
    _id = {slot, s.generation};
    ++t.live;
}

Object::~Object()
{
    auto& t = T();
    auto& s = t.slots[_id.slot];
    s.object = nullptr;
    s.live = false;
    ++s.generation;
    t.free.push_back(_id.slot);
    --t.live;
}

void Object::MarkDestroyed() { _destroyed = true; }

Object* Object::Resolve(ObjectId id)
{
    auto& t = T();
    if (id.slot == 0 || id.slot >= t.slots.size())
        return nullptr;
    auto& s = t.slots[id.slot];
    return (s.live && s.generation == id.generation) ? s.object : nullptr;
}

size_t Object::LiveCount() { return T().live; }

} // namespace engine
