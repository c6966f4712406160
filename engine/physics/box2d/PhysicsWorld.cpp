// Abracadino — the Box2D world behind Physics2D.
#include "engine/physics/box2d/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Keeps a Box2D world in line with the scene and turns its contacts into trigger callbacks and
// query answers. A sync copies rigidbodies first, then colliders, into records that fixtures refer
// back to by slot. A step moves kinematic objects, syncs, lets Box2D solve when there is work,
// writes dynamic bodies back to their transforms and compares the overlapping trigger pairs with
// those of the step before. Queries sync as well, so they see the transforms of the moment.
// Colliders under a dynamic rigidbody become fixtures of its body; the others get a body of their
// own.
constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;
// Below these a shape has no area left (an object scaled to nothing): it leaves the world.
constexpr float MinEdge = 1e-4f;
// The area test catches what the edge test lets through: a box of 0.0005 by 0.0005 has edges above
// MinEdge, yet its area of 0.00000025 is below this limit, so it gets no fixture.
constexpr float MinArea = 1e-6f;
// Shapes that touch exactly count as overlapping, as the colliders' own point tests do.
constexpr float TouchSlack = 1e-6f;
// How far a trigger may drift inside its carrier's loose box before the box follows it; a moving
// one gets room ahead for that many of its last moves (up to a limit), so a scrolling letter
// re-enters the tree only every few dozen steps.
constexpr float LooseMargin = 0.25f;
constexpr float LookAheadMoves = 24;
constexpr float MaxLookAhead = 3;
// Box2D grows a proxy's tree box by at most five times its margin around the fixture's box, for
// bodies placed by hand: fixtures further apart than that on both sides no longer pair.
constexpr float TreeSlack = 5 * b2_aabbExtension;

// Packs an id into one sortable number, with the slot from bit 32 up and the generation below.
// FindOverlaps uses it to give the two colliders of a pair a fixed order.
uint64_t Key(ObjectId id) { return (uint64_t(id.slot) << 32) | id.generation; }

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A relative pose recomputed through an inverse can differ in its last bits. Without this
// tolerance SyncCollider would rewrite the shape of a collider that merely rides along with its
// body.
bool Near(const Affine& a, const Affine& b)
{
    constexpr float e = 1e-6f;
    return std::fabs(a.a - b.a) < e && std::fabs(a.b - b.b) < e && std::fabs(a.c - b.c) < e &&
           std::fabs(a.d - b.d) < e && std::fabs(a.tx - b.tx) < e && std::fabs(a.ty - b.ty) < e;
}

// A mask of -1 has every bit set and so lets all layers in; a mask of 8 lets in layer 3 alone, as
// 8 shifted right by 3 is 1.
bool InMask(int layer, int mask) { return (uint32_t(mask) >> (layer & 31)) & 1u; }

// Exact overlap of two shapes: distance between their cores against the circles' radii, so the
// skin Box2D keeps around polygons does not widen anything.
bool Overlaps(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb)
{
    // The core of a circle is its centre and that of a box is the polygon itself, so only circles
    // bring a radius into the sum.
    const bool circleA = a->GetType() == b2Shape::e_circle, circleB = b->GetType() == b2Shape::e_circle;
    const float ra = circleA ? a->m_radius : 0, rb = circleB ? b->m_radius : 0;
    if (circleA && circleB) {
        b2Vec2 d = b2Mul(xa, static_cast<const b2CircleShape*>(a)->m_p) - b2Mul(xb, static_cast<const b2CircleShape*>(b)->m_p);
        float r = ra + rb + TouchSlack;
        // Comparing squares spares a square root: two circles of radius 0.5 with centres 1 apart
        // give 1 against slightly more than 1, and count as overlapping.
        return b2Dot(d, d) <= r * r;
    }
    b2DistanceInput input;
    input.proxyA.Set(a, 0);
    input.proxyB.Set(b, 0);
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = false;
    b2SimplexCache cache;
    // The count must be zero for b2Distance to start from scratch; otherwise it would read a
    // cached simplex that was never filled in.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance <= ra + rb + TouchSlack;
}

Collider2D* ResolveCollider(ObjectId id) { return static_cast<Collider2D*>(Object::Resolve(id)); }

bool Live(Collider2D* c) { return c && c->isActiveAndEnabled() && !c->gameObject()->IsDestroyed(); }

// Lets a lambda serve as Box2D's query callback. Its return value steers the tree walk: true goes
// on to the next fixture, false would end it.
template <class F>
class QueryFn : public b2QueryCallback {
public:
    explicit QueryFn(F f) : _f(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override { return _f(fixture); }

private:
    F _f;
};

// The tree's ray walk calls RayCastCallback(input, proxy) with the clipped input.
template <class F>
class RayFn {
public:
    explicit RayFn(F f) : _f(std::move(f)) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) { return _f(input, proxyId); }

private:
    F _f;
};

} // namespace

PhysicsWorld& PhysicsWorld::Get()
{
    // Never destroyed: rigidbodies torn down with the last static scene still find it.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() = default;

// ---- Transform chains

PhysicsWorld::Chain::Change PhysicsWorld::Chain::Update(const Transform* t)
{
    // Separates a move of the object itself from any other change, because the first leaves turn
    // and scale alone. The walk continues past a difference, as the levels above must be stored
    // too.
    bool own = false, other = false;
    int i = 0;
    for (const Transform* x = t; x; x = x->parent(), ++i) {
        // With depth at -1 the next Update treats each level as new and Peek gives up at once, so
        // a collider nested this deep takes the full path on each sync.
        if (i >= MaxChain) {
            depth = -1; // too deep to keep: rebuilt every time
            return Change::Other;
        }
        Level& level = levels[i];
        const Vec3 p = x->localPosition(), e = x->localEulerAngles(), s = x->localScale();
        if (i >= depth || level.transform != x) {
            other = true;
            level = {x, p, e, s};
            continue;
        }
        if (!(level.euler == e) || !(level.scale == s)) {
            other = true;
            level.euler = e;
            level.scale = s;
        }
        if (!(level.position == p)) {
            (i == 0 ? own : other) = true;
            level.position = p;
        }
    }
    // Catches a chain that became shorter: with 3 levels stored and a walk that ends after 2, both
    // visited levels can match, and only the count shows that a parent is gone.
    if (i != depth)
        other = true;
    depth = i;
    return other ? Change::Other : own ? Change::OwnPosition : Change::None;
}

// ---- Settings and registration

void PhysicsWorld::IgnoreLayers(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Warning("IgnoreLayerCollision: layers go from 0 to 31, not " + std::to_string(layerA) + " and " +
                     std::to_string(layerB));
        return;
    }
    // Both directions are stored so that the order of the arguments does not matter: ignoring 3
    // and 5 sets bit 5 in entry 3 and bit 3 in entry 5.
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        _ignore[layerA] |= bitB;
        _ignore[layerB] |= bitA;
    } else {
        _ignore[layerA] &= ~bitB;
        _ignore[layerB] &= ~bitA;
    }
    // Contacts that already exist were filtered under the old matrix. The flag makes the next Sync
    // refilter every fixture, once, however many pairs were changed in between.
    _matrixChanged = true;
}

// Registering the same rigidbody twice changes nothing. Only the entry is made here; its Box2D
// body is created by SyncBodies at the next sync. Entries live behind their own pointers because
// collider records keep raw pointers to them, which must survive the list growing.
void PhysicsWorld::AddBody(Rigidbody2D* rb)
{
    for (auto& e : _bodies)
        if (e->rb == rb)
            return;
    auto entry = std::make_unique<BodyEntry>();
    entry->rb = rb;
    entry->id = rb->Id();
    entry->owner = rb->gameObject()->Id();
    entry->type = rb->bodyType;
    entry->simulated = rb->simulated;
    _bodies.push_back(std::move(entry));
    ++_bodyVersion;
}

// Runs on disable and again from the rigidbody's destructor, so an unknown rigidbody is simply
// passed over. Raising the version afterwards is essential: records may still name the erased
// entry as their governing body, and the new version makes them look it up again before using it.
void PhysicsWorld::RemoveBody(Rigidbody2D* rb)
{
    auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](auto& e) { return e->rb == rb; });
    if (it == _bodies.end())
        return;
    if ((*it)->body)
        DestroyEntryBody(**it);
    _bodies.erase(it);
    ++_bodyVersion;
}

// The records must let go of their fixtures here, since destroying a Box2D body frees its fixtures
// and a later DropFixture would otherwise free them a second time.
void PhysicsWorld::DestroyEntryBody(BodyEntry& entry)
{
    // The body takes its fixtures along: the colliders on it are placed again at the next sync.
    for (auto& rec : _recs)
        if (rec.used && rec.entry == &entry) {
            rec.fixture = nullptr;
            rec.entry = nullptr;
            rec.placement = Placement::None;
        }
    if (_world)
        _world->DestroyBody(entry.body);
    entry.body = nullptr;
    ++_bodyVersion;
}

// The world goes first and frees all bodies and fixtures, so the records are cleared without
// dropping fixtures one by one. The pairs vanish without exit callbacks. Rigidbody entries stay
// registered and get new bodies at the next sync, and the raised generation tells a running
// Dispatch to stop.
void PhysicsWorld::Reset()
{
    _world.reset();
    _recs.clear();
    _freeRecs.clear();
    _pairs.clear();
    for (auto& e : _bodies)
        e->body = nullptr;
    std::fill(std::begin(_ignore), std::end(_ignore), 0u);
    _matrixChanged = false;
    ++_bodyVersion;
    ++_generation;
    Physics2D::gravity = {0, -9.81f};
}

void PhysicsWorld::EnsureWorld()
{
    if (_world)
        return;
    _world = std::make_unique<b2World>(B2(Physics2D::gravity));
    // The filter is in place before the first fixture exists, so no pair is ever made without
    // asking it.
    _world->SetContactFilter(&_filter);
}

// Colliders of one group never pair. The group is the governing rigidbody, or the object itself
// where there is none, so two boxes on one object, or on two children of the same rigidbody,
// ignore each other.
bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    const ColliderRec& ra = _w.RecOf(a);
    const ColliderRec& rb = _w.RecOf(b);
    return !(ra.group == rb.group) && !_w.Ignores(ra.layer, rb.layer);
}

// ---- Mirroring the scene

PhysicsWorld::BodyEntry* PhysicsWorld::GoverningBody(GameObject* object) const
{
    if (_bodies.empty())
        return nullptr;
    // The nearest rigidbody wins: the search begins at the object itself and climbs to the root.
    // Its cost is the depth times the number of bodies, which is why SyncCollider keeps the answer
    // until the hierarchy or the body version changes.
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        ObjectId id = t->gameObject()->Id();
        for (auto& e : _bodies)
            if (e->owner == id && !e->rb->IsDestroyed())
                return e.get();
    }
    return nullptr;
}

int PhysicsWorld::SlotOf(Collider2D* collider)
{
    int slot = collider->physicsSlot();
    // The slot number alone proves nothing, because after a release or a reset the same place may
    // belong to another collider. The id comparison settles whose record it is.
    if (slot >= 0 && slot < int(_recs.size()) && _recs[slot].used && _recs[slot].id == collider->Id())
        return slot;
    bool circle;
    if (dynamic_cast<BoxCollider2D*>(collider))
        circle = false;
    else if (dynamic_cast<CircleCollider2D*>(collider))
        circle = true;
    else {
        static bool warned = false;
        if (!warned)
            Log::Warning(std::string("the physics world knows boxes and circles only; ") + collider->TypeName() +
                         " gets no contacts and no query hits");
        warned = true;
        return -1;
    }
    if (!_freeRecs.empty()) {
        slot = _freeRecs.back();
        _freeRecs.pop_back();
    } else {
        slot = int(_recs.size());
        _recs.emplace_back();
    }
    ColliderRec& rec = _recs[slot];
    // A reused slot starts from a default record, so no fixture, shape or chain of its former
    // collider carries over.
    rec = ColliderRec{};
    rec.used = true;
    rec.id = collider->Id();
    rec.object = collider->gameObject()->Id();
    // The number keeps rising even across resets and reused slots, which lets Sorted break ties of
    // equal z by order of arrival.
    rec.seq = ++_seq;
    rec.circle = circle;
    rec.layer = collider->gameObject()->layer();
    rec.trigger = collider->isTrigger;
    collider->SetPhysicsSlot(slot);
    return slot;
}

// A body made for this one collider is destroyed whole and takes the fixture along. A fixture on a
// rigidbody's body is removed singly, and the body is marked so that Sync works out its mass
// again. A record without a fixture passes through unharmed.
void PhysicsWorld::DropFixture(ColliderRec& rec)
{
    if (rec.own) {
        _world->DestroyBody(rec.own);
        rec.own = nullptr;
    } else if (rec.fixture && rec.entry && rec.entry->body) {
        rec.entry->body->DestroyFixture(rec.fixture);
        rec.entry->fixturesChanged = true;
    }
    rec.fixture = nullptr;
}

void PhysicsWorld::Release(int slot)
{
    // The fixture must go before the record is wiped, as the record holds the only pointers used
    // to find it.
    DropFixture(_recs[slot]);
    _recs[slot] = ColliderRec{};
    _freeRecs.push_back(slot);
}

bool PhysicsWorld::ShapeFrom(const ColliderRec& rec, const Affine& m, b2PolygonShape& polygon, b2CircleShape& circle) const
{
    if (rec.circle) {
        Vec2 c = m.Apply(rec.offset);
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 under a
        // scale of 2 by 3 becomes 1.5. The negated comparison that follows also turns away a
        // radius that is not a number.
        float r = rec.radius * std::max(std::fabs(rec.scale.x), std::fabs(rec.scale.y));
        if (!(r > MinEdge) || !std::isfinite(r) || !Finite(c))
            return false;
        circle.m_p = B2(c);
        circle.m_radius = r;
        return true;
    }
    Vec2 h = rec.size * 0.5f;
    Vec2 v[4] = {m.Apply(Vec2{-h.x, -h.y} + rec.offset), m.Apply(Vec2{h.x, -h.y} + rec.offset),
                 m.Apply(Vec2{h.x, h.y} + rec.offset), m.Apply(Vec2{-h.x, h.y} + rec.offset)};
    for (Vec2 p : v)
        if (!Finite(p))
            return false;
    // A mirrored object turns the corners clockwise; Box2D wants them counter-clockwise.
    Vec2 e1 = v[1] - v[0], e3 = v[3] - v[0];
    // Twice the signed area of the corner triangle, which is the area of the whole box. A 2 by 1
    // box gives edges (2, 0) and (0, 1) and so 2; mirrored in x the first edge is (-2, 0), the
    // result is -2, and swapping two opposite corners restores the winding.
    float area = e1.x * e3.y - e1.y * e3.x;
    if (area < 0)
        std::swap(v[1], v[3]);
    if (!(std::fabs(area) > MinArea))
        return false;
    polygon.m_count = 4;
    b2Vec2 centroid(0, 0);
    for (int i = 0; i < 4; ++i) {
        // The polygon is filled in by hand, so its normals must be made to point outward here. For
        // counter-clockwise corners that is the edge turned clockwise: a bottom edge of (2, 0)
        // gives (0, -1).
        Vec2 edge = v[(i + 1) % 4] - v[i];
        float length = edge.Length();
        if (!(length > MinEdge))
            return false;
        polygon.m_vertices[i] = B2(v[i]);
        polygon.m_normals[i].Set(edge.y / length, -edge.x / length);
        centroid += 0.25f * B2(v[i]);
    }
    // The mean of the corners is the true centroid only because an affine transform of a box is a
    // parallelogram.
    polygon.m_centroid = centroid;
    polygon.m_radius = b2_polygonRadius;
    return true;
}

// Creates the fixture for the placement already chosen in the record, and a body of its own unless
// a rigidbody carries it. When the shape has no area it returns false before anything is created;
// the fixture stays null, and later syncs try again.
bool PhysicsWorld::BuildFixture(ColliderRec& rec, int slot)
{
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2BodyDef body;
    // Asleep from the start: nothing in Box2D ever needs to step these bodies.
    body.awake = false;
    // Box2D makes no contact between two bodies that are both static or kinematic, so a trigger on
    // such a body would miss solid ground and other triggers. A sleeping dynamic body gets those
    // pairs, while its polygon is only the loose box around the trigger.
    if (rec.placement == Placement::Carrier) {
        polygon.SetAsBox(0.5f * (rec.loose.upperBound.x - rec.loose.lowerBound.x),
                         0.5f * (rec.loose.upperBound.y - rec.loose.lowerBound.y));
        body.type = b2_dynamicBody;
        body.gravityScale = 0;
        body.fixedRotation = true;
        body.position = rec.loose.GetCenter();
    } else {
        // For a collider with its own body the relative matrix holds turn and scale but no
        // translation, which goes into the body position. On a rigidbody the matrix holds the full
        // pose relative to that body.
        if (!ShapeFrom(rec, rec.relative, polygon, circle))
            return false;
        body.type = rec.placement == Placement::Kinematic ? b2_kinematicBody : b2_staticBody;
        body.position.Set(rec.world.tx, rec.world.ty);
    }
    b2Body* target;
    if (rec.placement == Placement::OnDynamic) {
        target = rec.entry->body;
        rec.entry->fixturesChanged = true;
    } else {
        rec.own = _world->CreateBody(&body);
        rec.placed = {body.position.x, body.position.y};
        target = rec.own;
    }
    b2FixtureDef def;
    const bool round = rec.circle && rec.placement != Placement::Carrier;
    def.shape = round ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
    def.isSensor = rec.trigger;
    // Only solids on a dynamic body weigh anything. With density 1 a 2 by 1 box adds a mass of 2,
    // whereas a trigger adds none.
    def.density = (rec.placement == Placement::OnDynamic && !rec.trigger) ? 1.0f : 0.0f;
    // The slot is stored plus one, so slot 4 is kept as 5, and the queries subtract one again when
    // they read it. A slot number survives growth of the record list, which a pointer to the
    // record might not.
    def.userData.pointer = uintptr_t(slot) + 1;
    rec.fixture = target->CreateFixture(&def);
    return true;
}

// Keeps two shapes for a trigger: the exact one for overlap tests, and a larger box that is all
// Box2D sees. While the exact bounds stay inside that box, a move touches nothing in Box2D.
// Reshape must be true after a change of size, turn, scale or offset, or when there is no fixture.
void PhysicsWorld::SyncCarrier(ColliderRec& rec, int slot, bool reshape)
{
    // The exact shape is kept about the object's origin: a plain move changes nothing but where
    // it is, and the loose box is checked against the shape's bounds carried along.
    Vec2 at{rec.world.tx, rec.world.ty};
    if (reshape) {
        if (!rec.exact)
            rec.exact = std::make_unique<CarrierShape>();
        rec.relative = rec.world;
        rec.relative.tx = rec.relative.ty = 0;
        if (!ShapeFrom(rec, rec.relative, rec.exact->polygon, rec.exact->circle)) {
            DropFixture(rec);
            return;
        }
        b2Transform identity;
        identity.SetIdentity();
        if (rec.circle)
            rec.exact->circle.ComputeAABB(&rec.shapeBounds, identity, 0);
        else
            rec.exact->polygon.ComputeAABB(&rec.shapeBounds, identity, 0);
    } else {
        if (at == rec.exactAt)
            return;
        // The last move serves as the forecast for the next ones when the loose box is refitted
        // below.
        rec.drift = at - rec.exactAt;
    }
    rec.exactAt = at;
    const b2AABB b = BoundsOf(rec);
    const b2AABB& l = rec.loose;
    const bool inside = rec.fixture && l.Contains(b);
    // A box left far too big (the trigger shrank or stopped) is refitted too, or it would pair
    // with everything around.
    const float roomy = LooseMargin + MaxLookAhead;
    const bool tooBig = inside && (b.lowerBound.x - l.lowerBound.x > roomy || b.lowerBound.y - l.lowerBound.y > roomy ||
                                   l.upperBound.x - b.upperBound.x > roomy || l.upperBound.y - b.upperBound.y > roomy);
    if (inside && !tooBig)
        return;
    // A trigger of 1 by 1 at the origin that moves 0.05 to the left per step gets 24 times that,
    // 1.2, of extra room on the left. Its box runs from -1.95 to 0.75 in x, and the trigger needs
    // about 29 more steps to reach the edge. A move of 0.2 would ask for 4.8 and is held to 3.
    b2Vec2 ahead = B2(rec.drift * LookAheadMoves);
    ahead.x = std::clamp(ahead.x, -MaxLookAhead, MaxLookAhead);
    ahead.y = std::clamp(ahead.y, -MaxLookAhead, MaxLookAhead);
    rec.loose.lowerBound = b.lowerBound - b2Vec2(LooseMargin, LooseMargin) + b2Vec2(std::min(ahead.x, 0.0f), std::min(ahead.y, 0.0f));
    rec.loose.upperBound = b.upperBound + b2Vec2(LooseMargin, LooseMargin) + b2Vec2(std::max(ahead.x, 0.0f), std::max(ahead.y, 0.0f));
    if (!rec.fixture) {
        BuildFixture(rec, slot);
        return;
    }
    // The polygon changes first and the body is placed after it, because SetTransform is what
    // recomputes the fixture's box in the tree from the new shape.
    static_cast<b2PolygonShape*>(rec.fixture->GetShape())
        ->SetAsBox(0.5f * (rec.loose.upperBound.x - rec.loose.lowerBound.x),
                   0.5f * (rec.loose.upperBound.y - rec.loose.lowerBound.y));
    rec.own->SetTransform(rec.loose.GetCenter(), 0);
}

PhysicsWorld::Exact PhysicsWorld::ExactOf(ColliderRec& rec, b2Fixture* fixture)
{
    // The exact trigger shape already contains turn and scale and is kept about the object's
    // origin, so its transform is a bare translation. Other fixtures are exact themselves and are
    // used where their body stands.
    if (rec.placement == Placement::Carrier) {
        b2Transform at;
        at.Set(B2(rec.exactAt), 0);
        return {rec.circle ? static_cast<const b2Shape*>(&rec.exact->circle) : &rec.exact->polygon, at};
    }
    return {fixture->GetShape(), fixture->GetBody()->GetTransform()};
}

// Moves a collider's own body, with an angle of 0 because the turn is part of the shape. Force is
// for a shape rewritten in place: the position may be the same, but the tree box still has to be
// refreshed.
void PhysicsWorld::PlaceOwnBody(ColliderRec& rec, bool force)
{
    Vec2 at{rec.world.tx, rec.world.ty};
    if (!force && at == rec.placed)
        return;
    rec.own->SetTransform(B2(at), 0);
    rec.placed = at;
    // A solid that moves away must not leave a sleeping body resting on nothing.
    if (rec.placement == Placement::Static || rec.placement == Placement::Kinematic)
        for (b2ContactEdge* edge = rec.own->GetContactList(); edge; edge = edge->next)
            if (edge->other->GetType() == b2_dynamicBody && !edge->contact->GetFixtureA()->IsSensor() &&
                !edge->contact->GetFixtureB()->IsSensor())
                edge->other->SetAwake(true);
}

// Only simulated dynamic rigidbodies own a Box2D body. For static and kinematic ones the entry
// merely tells their colliders how to be placed. This must run before the colliders are synced, as
// they attach to the bodies made here.
void PhysicsWorld::SyncBodies()
{
    for (auto& up : _bodies) {
        BodyEntry& e = *up;
        Rigidbody2D* rb = e.rb;
        GameObject* owner = rb->gameObject();
        if (rb->bodyType != e.type || rb->simulated != e.simulated) {
            e.type = rb->bodyType;
            e.simulated = rb->simulated;
            // A changed type or simulated flag moves the colliders to another placement. The new
            // version keeps QuickSync from passing them as unchanged.
            ++_bodyVersion;
        }
        bool live = !rb->IsDestroyed() && owner && !owner->IsDestroyed();
        if (!(live && e.simulated && e.type == BodyType::Dynamic)) {
            if (e.body)
                DestroyEntryBody(e);
            continue;
        }
        Transform* t = owner->transform();
        Vec2 position = t->position().xy();
        float angle = t->eulerAngles().z;
        // A position or angle that is not finite never reaches Box2D; an existing body stays where
        // it was until the transform makes sense again.
        if (!Finite(position) || !std::isfinite(angle))
            continue;
        if (!e.body) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = B2(position);
            def.angle = angle * Deg2Rad;
            def.linearVelocity = B2(rb->velocity);
            def.gravityScale = rb->gravityScale;
            def.allowSleep = !rb->neverSleep;
            def.fixedRotation = rb->freezeRotation;
            e.body = _world->CreateBody(&def);
            e.position = position;
            e.angleDegrees = angle;
            e.velocity = rb->velocity;
            // A new body has no fixtures yet. The mark makes Sync set its mass once the colliders
            // have been attached.
            e.fixturesChanged = true;
            continue;
        }
        // A script (or an animation) put the object elsewhere: the body goes along.
        if (position != e.position || angle != e.angleDegrees) {
            e.body->SetTransform(B2(position), angle * Deg2Rad);
            e.body->SetAwake(true);
            e.position = position;
            e.angleDegrees = angle;
        }
        if (rb->velocity != e.velocity) {
            e.body->SetLinearVelocity(B2(rb->velocity));
            e.body->SetAwake(true);
            e.velocity = rb->velocity;
        }
        if (e.body->GetGravityScale() != rb->gravityScale) {
            e.body->SetGravityScale(rb->gravityScale);
            e.body->SetAwake(true);
        }
        if (e.body->IsSleepingAllowed() == rb->neverSleep)
            e.body->SetSleepingAllowed(!rb->neverSleep);
        if (e.body->IsFixedRotation() != rb->freezeRotation)
            e.body->SetFixedRotation(rb->freezeRotation);
    }
}

// The reading half of Update: it stores nothing and stops at the first difference. Only a move of
// the object itself counts as OwnPosition; a moved parent is Other, since it also changes
// parentWorld.
PhysicsWorld::Chain::Change PhysicsWorld::Chain::Peek(const Transform* t) const
{
    bool own = false;
    int i = 0;
    for (const Transform* x = t; x; x = x->parent(), ++i) {
        if (i >= depth)
            return Change::Other;
        const Level& level = levels[i];
        if (level.transform != x || !(x->localEulerAngles() == level.euler) || !(x->localScale() == level.scale))
            return Change::Other;
        if (!(x->localPosition() == level.position)) {
            if (i > 0)
                return Change::Other;
            own = true;
        }
    }
    if (i != depth)
        return Change::Other;
    return own ? Change::OwnPosition : Change::None;
}

bool PhysicsWorld::QuickSync(Collider2D* collider)
{
    // A still collider, or one that only moved (the usual frame of a scrolling level), is brought
    // up to date here without the full round of checks.
    GameObject* go = collider->gameObject();
    // A collider without a record has slot -1, which becomes a huge unsigned number, so one
    // comparison covers both ends of the range.
    unsigned slot = unsigned(collider->physicsSlot());
    if (!go || collider->IsDestroyed() || go->IsDestroyed() || slot >= _recs.size())
        return false;
    ColliderRec& rec = _recs[slot];
    // Each condition guards something this short path does not update: governing body, layer,
    // trigger state, offset or a missing fixture. A record already stamped also leaves here, and
    // SyncCollider then returns without counting it twice.
    if (!rec.used || !(rec.id == collider->Id()) || rec.stamp == _stamp || rec.fresh || !rec.fixture ||
        rec.bodyVersion != _bodyVersion || collider->isTrigger != rec.trigger || go->layer() != rec.layer ||
        !(collider->offset == rec.offset))
        return false;
    if (rec.circle ? static_cast<CircleCollider2D*>(collider)->radius != rec.radius
                   : !(static_cast<BoxCollider2D*>(collider)->size == rec.size))
        return false;
    const Transform* t = go->transform();
    switch (rec.chain.Peek(t)) {
    case Chain::Change::None: break;
    case Chain::Change::OwnPosition: {
        // On a rigidbody's body a moved collider has a new pose relative to that body, and its
        // shape must be rebuilt by the full path.
        if (rec.placement == Placement::OnDynamic)
            return false;
        Vec3 local = t->localPosition();
        // Peek changed nothing, so the new position is stored here; otherwise the same move would
        // be found again at every sync.
        rec.chain.levels[0].position = local;
        Vec2 p = rec.parentWorld.Apply(local.xy());
        rec.world.tx = p.x;
        rec.world.ty = p.y;
        if (rec.placement == Placement::Carrier)
            SyncCarrier(rec, int(slot), false);
        else
            PlaceOwnBody(rec, false);
        break;
    }
    case Chain::Change::Other: return false;
    }
    rec.stamp = _stamp;
    ++_seen;
    return true;
}

void PhysicsWorld::SyncCollider(Collider2D* collider)
{
    // The list holds enabled colliders on active objects only; what it still holds once destroyed
    // leaves at the flush.
    GameObject* go = collider->gameObject();
    if (!go || collider->IsDestroyed() || go->IsDestroyed())
        return; // left unstamped: released below
    int slot = SlotOf(collider);
    if (slot < 0)
        return;
    ColliderRec& rec = _recs[slot];
    if (rec.stamp == _stamp)
        return; // listed twice: once is enough
    // The stamp marks the record as seen in this sync. A used record left without it belongs to a
    // collider that was disabled or destroyed, and Sync releases it.
    rec.stamp = _stamp;
    ++_seen;
    const bool fresh = rec.fresh;
    rec.fresh = false;

    Transform* t = go->transform();
    const Chain::Change change = rec.chain.Update(t);
    if (fresh || change == Chain::Change::Other) {
        rec.world = t->LocalToWorld();
        rec.parentWorld = t->parent() ? t->parent()->LocalToWorld() : Affine{};
        Vec3 s = t->lossyScale();
        rec.scale = {s.x, s.y};
    } else if (change == Chain::Change::OwnPosition) {
        // Only the object's own position moved: its matrix keeps its turn and scale.
        Vec2 p = rec.parentWorld.Apply(t->localPosition().xy());
        rec.world.tx = p.x;
        rec.world.ty = p.y;
    }

    // The body that carries the collider changes only with the rigidbodies or the hierarchy.
    if (fresh || change == Chain::Change::Other || rec.bodyVersion != _bodyVersion) {
        rec.governing = GoverningBody(go);
        rec.bodyVersion = _bodyVersion;
        rec.group = rec.governing ? rec.governing->id : go->Id();
        // The rigidbody's object is named as a second receiver only when it is not the collider's
        // own object, which would otherwise hear of each contact twice.
        rec.receiver = (rec.governing && !(rec.governing->owner == go->Id())) ? rec.governing->owner : ObjectId{};
    }
    BodyEntry* governing = rec.governing;

    const bool trigger = collider->isTrigger;
    Placement want;
    // The order of these cases matters. An unsimulated body takes its colliders out whatever their
    // kind, and a dynamic one carries triggers and solids alike; only then does a trigger get a
    // loose box. A dynamic rigidbody without a Box2D body yet leaves its colliders out for now.
    if (governing && !governing->simulated)
        want = Placement::Excluded;
    else if (governing && governing->type == BodyType::Dynamic)
        want = governing->body ? Placement::OnDynamic : Placement::Excluded;
    else if (trigger)
        want = Placement::Carrier;
    else
        want = governing && governing->type == BodyType::Kinematic ? Placement::Kinematic : Placement::Static;
    BodyEntry* wantEntry = want == Placement::OnDynamic ? governing : nullptr;
    // The old fixture is dropped while the record still names the old placement and entry, which
    // DropFixture needs to find the body it sits on.
    if (want != rec.placement || wantEntry != rec.entry) {
        DropFixture(rec);
        rec.placement = want;
        rec.entry = wantEntry;
    }

    const int layer = go->layer();
    const bool layerChanged = layer != rec.layer;
    const bool triggerChanged = trigger != rec.trigger;
    rec.layer = layer;
    rec.trigger = trigger;
    // Size, radius and offset are not copied for an excluded collider. Nothing is lost, as it has
    // no fixture and coming back builds one from the current values.
    if (want == Placement::Excluded)
        return;

    Vec2 size = rec.circle ? Vec2{} : static_cast<BoxCollider2D*>(collider)->size;
    float radius = rec.circle ? static_cast<CircleCollider2D*>(collider)->radius : 0;
    const bool paramsChanged = size != rec.size || radius != rec.radius || collider->offset != rec.offset;
    rec.size = size;
    rec.radius = radius;
    rec.offset = collider->offset;

    if (want == Placement::Carrier) {
        SyncCarrier(rec, slot, fresh || paramsChanged || change == Chain::Change::Other || !rec.fixture);
        if (rec.fixture && layerChanged && !fresh)
            rec.fixture->Refilter();
        return;
    }

    const bool own = want != Placement::OnDynamic;
    // A collider with its own body can skip this block on a plain move, since only its body has to
    // be placed. On a rigidbody any change in the chain may alter the relative pose.
    if (fresh || paramsChanged || !rec.fixture || change == Chain::Change::Other ||
        (!own && change != Chain::Change::None)) {
        Affine relative = rec.world;
        if (own) {
            relative.tx = relative.ty = 0;
        } else {
            // The pose of the body as the entry knows it, without scale. With the body at (5, 2)
            // unturned and the collider's object at (6, 2), the relative translation is (1, 0).
            Affine pose = Affine::Translate(rec.entry->position) * Affine::Rotate(rec.entry->angleDegrees);
            relative = pose.Inverse() * rec.world;
        }
        // When the solver moves a body, its colliders' world matrices change but the relative ones
        // come out nearly equal. Such a fixture is left alone, which is the usual case for a
        // falling object.
        const bool same = rec.fixture && !paramsChanged && Near(relative, rec.relative);
        rec.relative = relative;
        if (!rec.fixture) {
            BuildFixture(rec, slot);
        } else if (!same) {
            b2PolygonShape polygon;
            b2CircleShape circle;
            if (!ShapeFrom(rec, rec.relative, polygon, circle)) {
                DropFixture(rec);
            } else {
                // Reshaped in place (the vertex count never changes): the pairs and their cached
                // state stay, and the next placement refreshes the bounding box.
                b2Shape* shape = rec.fixture->GetShape();
                if (rec.circle)
                    *static_cast<b2CircleShape*>(shape) = circle;
                else
                    *static_cast<b2PolygonShape*>(shape) = polygon;
                if (own)
                    PlaceOwnBody(rec, true);
                else
                    rec.entry->fixturesChanged = true;
            }
        }
    }
    if (!rec.fixture)
        return;
    // A switched trigger flag needs handling only on a rigidbody. Elsewhere it changes the
    // placement between a loose box and a solid body, so the fixture has already been built anew.
    // The density follows the flag because triggers add no mass.
    if (own)
        PlaceOwnBody(rec, false);
    else if (triggerChanged) {
        rec.fixture->SetSensor(trigger);
        rec.fixture->SetDensity(trigger ? 0.0f : 1.0f);
        rec.entry->fixturesChanged = true;
    }
    if (layerChanged && !fresh)
        rec.fixture->Refilter();
}

void PhysicsWorld::Sync()
{
    EnsureWorld();
    ++_stamp;
    // Bodies come first: the collider walk needs them to exist and reads their latest position and
    // angle from the entries.
    SyncBodies();
    _seen = 0;
    // The colliders, their objects and our records lie all over the heap: asking for the ones a
    // few places ahead while this one is checked keeps the walk from waiting on memory.
    const auto& all = Collider2D::All();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        // Only hints to the processor; leaving them out would change the speed and not the result.
        if (i + 8 < n)
            __builtin_prefetch(all[i + 8]);
        if (i + 4 < n) {
            const Collider2D* ahead = all[i + 4];
            if (const char* go = reinterpret_cast<const char*>(ahead->gameObject()))
                for (int line = 0; line < 3; ++line)
                    __builtin_prefetch(go + 64 * line);
            unsigned slot = unsigned(ahead->physicsSlot());
            if (slot < _recs.size()) {
                const char* rec = reinterpret_cast<const char*>(&_recs[slot]);
                for (int line = 0; line < 4; ++line)
                    __builtin_prefetch(rec + 64 * line);
            }
        }
        Collider2D* c = all[i];
        if (!QuickSync(c))
            SyncCollider(c);
    }
    // The used records are compared with the number seen, so the sweep is skipped in a sync where
    // nothing left. With 5 records, 1 of them free and 3 seen, one used record was missed and the
    // sweep releases it.
    if (_seen != int(_recs.size() - _freeRecs.size()))
        for (int slot = 0; slot < int(_recs.size()); ++slot)
            if (_recs[slot].used && _recs[slot].stamp != _stamp)
                Release(slot);
    for (auto& e : _bodies) {
        if (!e->body || !e->fixturesChanged)
            continue;
        e->fixturesChanged = false;
        // Done after all colliders, so a body that gained or lost several fixtures has its mass
        // worked out once.
        e->body->ResetMassData();
        // A body with only triggers has no mass of its own; it still falls like any other.
        if (e->body->GetMass() <= 0) {
            b2MassData mass;
            mass.mass = 1;
            mass.center.SetZero();
            // Zero inertia means that no torque turns such a body, while the mass of 1 lets forces
            // move it.
            mass.I = 0;
            e->body->SetMassData(&mass);
        }
        // Re-placing it in place refreshes the bounding boxes of reshaped fixtures.
        e->body->SetTransform(e->body->GetPosition(), e->body->GetAngle());
    }
    if (_matrixChanged) {
        _matrixChanged = false;
        // New fixtures were already filtered by the current matrix, but older contacts have to be
        // judged again.
        for (auto& rec : _recs)
            if (rec.used && rec.fixture)
                rec.fixture->Refilter();
    }
}

// ---- The step

void PhysicsWorld::MoveKinematics(float dt)
{
    for (auto& e : _bodies) {
        Rigidbody2D* rb = e->rb;
        GameObject* owner = rb->gameObject();
        if (rb->IsDestroyed() || !owner || owner->IsDestroyed())
            continue;
        Transform* t = owner->transform();
        Vec2 target;
        // A requested move applies to every body type, also at dt 0, and replaces the velocity for
        // this step. TakeMove clears the request, so it acts once. The z of the object is kept.
        if (rb->TakeMove(target)) {
            t->SetPosition({target.x, target.y, t->position().z});
            continue;
        }
        // The transform moves and the Box2D body follows at the sync: a velocity of (3, 0) over
        // 0.02 seconds shifts the object by 0.06.
        if (rb->bodyType == BodyType::Kinematic && rb->simulated && dt > 0 && rb->velocity != Vec2{})
            t->SetPosition(t->position() + Vec3(rb->velocity * dt));
    }
}

void PhysicsWorld::WriteBack()
{
    for (auto& e : _bodies) {
        if (!e->body)
            continue;
        GameObject* owner = e->rb->gameObject();
        Transform* t = owner->transform();
        b2Vec2 p = e->body->GetPosition();
        float angle = e->body->GetAngle() * Rad2Deg;
        bool moved = p.x != e->position.x || p.y != e->position.y;
        // Converting between degrees and radians leaves tiny differences, and writing them back
        // would touch the transform on each step. A slow turn is not lost, because the comparison
        // is with the last angle written and the difference adds up.
        bool turned = std::fabs(angle - e->angleDegrees) > 1e-4f;
        if (moved)
            t->SetPosition({p.x, p.y, t->position().z});
        if (turned) {
            Vec3 euler = t->eulerAngles();
            t->SetEulerAngles({euler.x, euler.y, angle});
        }
        if (moved || turned) {
            // Read back what the transform holds, so the next sync sees no move of its own.
            e->position = t->position().xy();
            e->angleDegrees = t->eulerAngles().z;
        }
        // Storing the velocity in both places lets SyncBodies tell a value set by a script from
        // the solver's own result.
        b2Vec2 v = e->body->GetLinearVelocity();
        e->rb->velocity = {v.x, v.y};
        e->velocity = e->rb->velocity;
    }
}

bool PhysicsWorld::SolverHasWork() const
{
    // A dynamic body that is still, weightless, unpushed and clear of every solid would come out
    // of a step exactly as it went in: then the step (and its walks over every body) is skipped.
    const bool gravity = Physics2D::gravity != Vec2{};
    for (auto& e : _bodies) {
        b2Body* b = e->body;
        if (!b)
            continue;
        if (b->GetLinearVelocity().LengthSquared() > 0 || b->GetAngularVelocity() != 0)
            return true;
        if (gravity && b->GetGravityScale() != 0)
            return true;
        // Any kept contact between two solids counts, even before they touch; contacts with a
        // trigger call for no solving.
        for (b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next)
            if (!edge->contact->GetFixtureA()->IsSensor() && !edge->contact->GetFixtureB()->IsSensor())
                return true;
    }
    return false;
}

void PhysicsWorld::Prune(b2Contact* contact)
{
    // Box2D drops a pair once its tree boxes part, but only for awake bodies. Carriers and placed
    // solids never get a tree box wider than TreeSlack around their own: beyond twice that they
    // cannot pair again without moving, and moving makes Box2D look for pairs anew.
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // A contact with a fixture on a real rigidbody is left to Box2D, which drops it itself while
    // that body is awake.
    if (fa->GetBody()->GetType() == b2_dynamicBody && RecOf(fa).placement == Placement::OnDynamic)
        return;
    if (fb->GetBody()->GetType() == b2_dynamicBody && RecOf(fb).placement == Placement::OnDynamic)
        return;
    const b2AABB& a = fa->GetAABB(0);
    const b2AABB& b = fb->GetAABB(0);
    const float gap = 2 * TreeSlack + 1e-3f;
    // The gap on either axis is enough to part two boxes. With Box2D's default margin of 0.1 the
    // slack is 0.5, so pairs more than 1.001 apart are removed.
    if (b.lowerBound.x - a.upperBound.x > gap || a.lowerBound.x - b.upperBound.x > gap ||
        b.lowerBound.y - a.upperBound.y > gap || a.lowerBound.y - b.upperBound.y > gap)
        Contacts().Destroy(contact);
}

std::vector<PhysicsWorld::Pair> PhysicsWorld::FindOverlaps()
{
    std::vector<Pair> found;
    for (b2Contact* c = _world->GetContactList(); c;) {
        // The next contact is fetched before anything else because Prune may destroy the current
        // one.
        b2Contact* next = c->GetNext();
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) {
            c = next;
            continue;
        }
        ColliderRec& ra = RecOf(fa);
        ColliderRec& rb = RecOf(fb);
        // For a trigger with a loose box the bounds of its exact shape are used, so most
        // neighbours are turned away before the costlier distance test.
        const b2AABB boxA = ra.placement == Placement::Carrier ? BoundsOf(ra) : fa->GetAABB(0);
        const b2AABB boxB = rb.placement == Placement::Carrier ? BoundsOf(rb) : fb->GetAABB(0);
        if (ra.group == rb.group || Ignores(ra.layer, rb.layer) || !b2TestOverlap(boxA, boxB)) {
            Prune(c);
            c = next;
            continue;
        }
        c = next;
        Exact ea = ExactOf(ra, fa), eb = ExactOf(rb, fb);
        if (!Overlaps(ea.shape, ea.xf, eb.shape, eb.xf))
            continue;
        Pair p;
        // Box2D may report the same two fixtures in either order. Sorting them by key makes the
        // pair compare equal from one step to the next, and each receiver stays with its own
        // collider.
        const bool aFirst = Key(ra.id) < Key(rb.id);
        const ColliderRec& lo = aFirst ? ra : rb;
        const ColliderRec& hi = aFirst ? rb : ra;
        p.lo = Key(lo.id);
        p.hi = Key(hi.id);
        p.a = lo.id;
        p.b = hi.id;
        p.receiverA = lo.receiver;
        p.receiverB = hi.receiver;
        found.push_back(p);
    }
    // The set differences in Step and the binary search in Dispatch both depend on this order.
    std::sort(found.begin(), found.end());
    return found;
}

void PhysicsWorld::Step(float dt)
{
    if (_dispatching) {
        Log::Warning("Physics2D::Step was called from a trigger callback; the call is ignored");
        return;
    }
    // A zero, negative or non-finite dt becomes 0. Nothing is integrated then, but moved
    // transforms are still synced and trigger callbacks still go out.
    if (!(dt > 0) || !std::isfinite(dt))
        dt = 0;
    EnsureWorld();
    MoveKinematics(dt);
    Sync();
    _world->SetGravity(B2(Physics2D::gravity));
    bool pushed = false;
    for (auto& e : _bodies) {
        // The force is taken even from a rigidbody without a Box2D body, so a push given while it
        // was out of the world is not saved up for its return.
        Vec2 force = e->rb->TakeForce();
        if (e->body && force != Vec2{}) {
            e->body->ApplyForceToCenter(B2(force), true);
            pushed = true;
        }
    }
    // Pairs for everything placed by hand above: a step would look for them only after solving.
    Contacts().FindNewContacts();
    if (dt > 0 && (pushed || SolverHasWork())) {
        _world->Step(dt, VelocityIterations, PositionIterations);
        WriteBack();
    } else {
        // What the step would have done for the pairs: drop those of awake bodies that parted.
        Contacts().Collide();
    }

    std::vector<Pair> now = FindOverlaps();
    std::vector<Pair> exits, enters;
    // With pairs A and B before, and B and C now, A exits and C enters, while B raises nothing.
    // Exits are copied from the earlier list and so keep the receivers that were recorded during
    // the overlap.
    std::set_difference(_pairs.begin(), _pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), _pairs.begin(), _pairs.end(), std::back_inserter(enters));
    // The new list is stored before any callback runs, so a callback that resets the world clears
    // it for good.
    _pairs = std::move(now);
    if (!exits.empty() || !enters.empty())
        Dispatch(exits, enters);
}

// Tells the components on the collider's own object first, then those on the rigidbody's object if
// that is a different one. Sending stops as soon as the receiving object or the other collider no
// longer resolves.
void PhysicsWorld::Notify(ObjectId self, ObjectId receiver, ObjectId other, bool enter)
{
    auto send = [&](ObjectId objectId) {
        // By index and re-resolved each time: a callback may add components, destroy objects or
        // take the other collider away.
        for (size_t i = 0;; ++i) {
            auto* go = static_cast<GameObject*>(Object::Resolve(objectId));
            if (!go || go->IsDestroyed() || i >= go->components().size())
                return;
            Collider2D* o = ResolveCollider(other);
            if (!o)
                return;
            Component* c = go->components()[i].get();
            if (!c->isActiveAndEnabled())
                continue;
            if (enter)
                c->OnTriggerEnter2D(o);
            else
                c->OnTriggerExit2D(o);
        }
    };
    Collider2D* s = ResolveCollider(self);
    if (!s)
        return;
    send(s->gameObject()->Id());
    if (receiver.slot != 0)
        send(receiver);
}

void PhysicsWorld::Dispatch(const std::vector<Pair>& exits, const std::vector<Pair>& enters)
{
    _dispatching = true;
    // A callback that resets the world raises the generation, after which the remaining pairs
    // belong to a world that is gone and must not be reported.
    const uint32_t generation = _generation;
    for (const Pair& p : exits) {
        if (generation != _generation)
            break;
        // A collider that is gone (freed with its object) has nothing left to hand over.
        if (!ResolveCollider(p.a) || !ResolveCollider(p.b))
            continue;
        Notify(p.a, p.receiverA, p.b, false);
        Notify(p.b, p.receiverB, p.a, false);
    }
    // Collected first and erased after the loop. Leaving such a pair in the list would make the
    // next step take it as already entered, and its enter callback would never come.
    std::vector<Pair> dropped;
    for (const Pair& p : enters) {
        if (generation != _generation)
            break;
        // An earlier callback of this step may have switched one of the two off or destroyed it:
        // the pair is forgotten, and enters anew if it is still there once they are back.
        if (!Live(ResolveCollider(p.a)) || !Live(ResolveCollider(p.b))) {
            dropped.push_back(p);
            continue;
        }
        Notify(p.a, p.receiverA, p.b, true);
        Notify(p.b, p.receiverB, p.a, true);
    }
    _dispatching = false;
    if (generation != _generation)
        return;
    for (const Pair& p : dropped) {
        // The search works because the list has stayed sorted since FindOverlaps.
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), p);
        if (it != _pairs.end() && *it == p)
            _pairs.erase(it);
    }
}

// ---- Queries

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 point, int layerMask, bool firstOnly)
{
    // The sync also creates the world if this query comes before the first step, and it brings in
    // objects moved since then.
    Sync();
    if (!Finite(point))
        return {};
    std::vector<int> slots;
    const b2Vec2 p = B2(point);
    QueryFn query([&](b2Fixture* f) {
        ColliderRec& rec = RecOf(f);
        if (!InMask(rec.layer, layerMask))
            return true;
        // The tree answers with boxes, and for a trigger with a loose one, so the exact shape has
        // the last word.
        Exact e = ExactOf(rec, f);
        if (e.shape->TestPoint(e.xf, p))
            slots.push_back(int(f->GetUserData().pointer - 1));
        return true;
    });
    b2AABB box;
    box.lowerBound = p - b2Vec2(MinEdge, MinEdge);
    box.upperBound = p + b2Vec2(MinEdge, MinEdge);
    _world->QueryAABB(&query, box);
    return Sorted(slots, firstOnly);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask, bool firstOnly)
{
    // A radius of zero, below zero or not a number turns the query into a point test.
    if (!(radius > 0))
        return OverlapPoint(center, layerMask, firstOnly);
    Sync();
    if (!Finite(center) || !std::isfinite(radius))
        return {};
    b2CircleShape probe;
    probe.m_p = B2(center);
    probe.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    std::vector<int> slots;
    // Both steps are needed: the square around the circle also reaches fixtures near its corners,
    // which the exact overlap test then rejects.
    QueryFn query([&](b2Fixture* f) {
        ColliderRec& rec = RecOf(f);
        if (!InMask(rec.layer, layerMask))
            return true;
        Exact e = ExactOf(rec, f);
        if (Overlaps(&probe, identity, e.shape, e.xf))
            slots.push_back(int(f->GetUserData().pointer - 1));
        return true;
    });
    b2AABB box;
    box.lowerBound = probe.m_p - b2Vec2(radius, radius);
    box.upperBound = probe.m_p + b2Vec2(radius, radius);
    _world->QueryAABB(&query, box);
    return Sorted(slots, firstOnly);
}

std::vector<Collider2D*> PhysicsWorld::Sorted(std::vector<int>& slots, bool firstOnly) const
{
    // Lowest z first, then the order the colliders arrived in: the same answer on every run.
    struct Hit {
        Collider2D* collider;
        float z;
        uint32_t seq;
    };
    std::vector<Hit> hits;
    hits.reserve(slots.size());
    for (int slot : slots)
        if (Collider2D* c = ResolveCollider(_recs[slot].id))
            hits.push_back({c, c->transform()->position().z, _recs[slot].seq});
    // Hits with z and arrival number (0, 7), (0, 3) and (-1, 9) come out as 9, 3, 7. With
    // firstOnly a single pass finds the same leader without sorting.
    auto before = [](const Hit& a, const Hit& b) { return a.z != b.z ? a.z < b.z : a.seq < b.seq; };
    std::vector<Collider2D*> out;
    if (firstOnly) {
        if (!hits.empty())
            out.push_back(std::min_element(hits.begin(), hits.end(), before)->collider);
        return out;
    }
    std::sort(hits.begin(), hits.end(), before);
    for (auto& h : hits)
        out.push_back(h.collider);
    return out;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask)
{
    RaycastHit2D hit;
    // A unit direction makes fractions of the ray turn directly into world distances. A zero
    // direction yields no hit.
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{} || !Finite(origin))
        return hit;
    // A ray that starts inside a collider hits it where it starts.
    auto inside = OverlapPoint(origin, layerMask, true);
    if (!inside.empty()) {
        hit.collider = inside.front();
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0;
        return hit;
    }
    // Without a positive length only the inside test above could have produced a hit.
    if (!(distance > 0))
        return hit;
    distance = std::min(distance, 1e5f); // an endless ray is as long as any level
    int best = -1;
    b2RayCastInput input;
    input.p1 = B2(origin);
    input.p2 = B2(origin + dir * distance);
    input.maxFraction = 1;
    b2RayCastOutput bestOut;
    // The tree's own ray walk, with the exact shapes: a carrier's box is only its neighbourhood.
    const b2BroadPhase& broadPhase = _world->GetContactManager().m_broadPhase;
    // Returning the hit's fraction shortens the ray, so a later hit cannot lie further away and
    // the last one stored is the nearest. Returning the current maximum ignores a fixture and
    // leaves the ray as it is.
    RayFn ray([&](const b2RayCastInput& in, int32 proxyId) -> float {
        b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase.GetUserData(proxyId))->fixture;
        ColliderRec& rec = RecOf(f);
        if (!InMask(rec.layer, layerMask))
            return in.maxFraction;
        Exact e = ExactOf(rec, f);
        b2RayCastOutput out;
        if (!e.shape->RayCast(&out, in, e.xf, 0))
            return in.maxFraction;
        best = int(f->GetUserData().pointer - 1);
        bestOut = out;
        return out.fraction;
    });
    broadPhase.RayCast(&ray, input);
    if (best < 0)
        return hit;
    hit.collider = ResolveCollider(_recs[best].id);
    if (!hit.collider)
        return hit;
    // On a ray of length 10 a fraction of 0.3 means a hit 3 units from the origin.
    Vec2 at = origin + dir * (bestOut.fraction * distance);
    hit.point = at;
    hit.normal = {bestOut.normal.x, bestOut.normal.y};
    hit.distance = bestOut.fraction * distance;
    return hit;
}

Physics2D::Stats PhysicsWorld::Stats() const
{
    Physics2D::Stats s;
    // Colliders that are excluded or have no area hold a record but no fixture, and are left out
    // of the count.
    for (auto& rec : _recs)
        if (rec.used && rec.fixture)
            ++s.colliders;
    if (_world) {
        s.bodies = _world->GetBodyCount();
        s.contacts = _world->GetContactCount();
    }
    s.overlaps = int(_pairs.size());
    return s;
}

} // namespace engine
