// SPDX-License-Identifier: MIT
// One fixed tick of a city: 400 static boxes (100 ground tiles, 300 buildings),
// 30 traffic cars on two lane loops, the player's car driven round a block and
// 20 trigger volumes across the roads. Once through our layer (scene objects,
// components, the frame loop), once in plain Bullet doing the same work by
// hand: the same bodies, the same kinematic moves with the same look-ahead
// sweeps, the same raycast car and the same overlap scan for the volumes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/debug_log.h"
#include "engine/world.h"
#include "physics/physics_scene.h"
#include "physics/physics_system.h"
#include "platform/physics.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

using namespace curbside;

namespace {

// Two worlds are built from one shared City and ticked by the same Run template, which needs just
// Tick, Overlaps and PlayerSpeed from either. LayerCity hands the whole tick to World::RunFrame.
// PlainCity spells it out: traffic moves first, then the player is steered, then Bullet steps, and
// last the contacts of that step are scanned for volume overlaps. Sizes, speeds and spacings are
// written out separately in both classes, so a change to one needs the same change in the other or
// the timings stop being comparable.
constexpr float kTick = 0.02f;
// Keep this even. Cars alternate between two lanes and are spaced by length / (kTrafficCars / 2),
// 15 a lane here. With 31, car 30 would start at 15/15 of lane 0, a full lap, on top of car 0.
constexpr size_t kTrafficCars = 30;
constexpr int kVolumes = 20;

// ---------------------------------------------------------------- the city

struct Box {
    // Full edge lengths, not half extents: BoxCollider takes them whole, while PlainCity::Shape
    // halves them for Bullet.
    Vector3 center, size;
};

// Roads every 84 m both ways (centre lines at 42 + 84k); between them blocks of
// 4 by 3 building plots. Traffic runs round two loops of roads, the player's
// car round a third, and the volumes lie across all three.
struct City {
    std::vector<Box> ground, buildings, volumes;
    // Closed loops: the last point joins back to the first. The volume placement below counts on
    // exactly four points in each.
    std::vector<std::vector<Vector3>> lanes;
    std::vector<Vector3> drive;  // the player's loop

    City() {
        // Tile centres run from -450 to 450, so the ground covers -500 to 500 both ways, and a
        // centre at -0.5 with height 1 puts its top at y = 0.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                ground.push_back(
                    {{static_cast<float>(x * 100 - 450), -0.5f, static_cast<float>(z * 100 - 450)},
                     {100, 1, 100}});
        // A fixed seed and a hand-written generator give the same building heights on each run.
        // The unsigned multiplication may wrap, which is well defined.
        unsigned seed = 12345;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            // Takes 15 bits from the upper half, giving 0 to 1 with both ends possible.
            return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
        };
        // 300 buildings: 5 x 5 blocks, 4 x 3 plots each.
        for (int bx = 0; bx < 5; ++bx)
            for (int bz = 0; bz < 5; ++bz)
                for (int px = 0; px < 4; ++px)
                    for (int pz = 0; pz < 3; ++pz) {
                        // Heights run from 6 to 36 m, and centring the box at h / 2 stands it on
                        // the ground.
                        float h = 6 + next() * 30;
                        // In the first block the x centres are -195 to -141 and the z centres -192
                        // to -144. With half sizes 7 and 10 both spans come to -202 to -134, which
                        // leaves 8 m to the road centre lines at -210 and -126.
                        Vector3 c{static_cast<float>(-210 + bx * 84 + 15 + px * 18), h / 2,
                                  static_cast<float>(-210 + bz * 84 + 18 + pz * 24)};
                        buildings.push_back({c, {14, h, 20}});
                    }
        // A square of 252 m sides (1008 m round) and one of 84 m sides (336 m round), driven in
        // opposite directions. Fifteen cars each gives spacings of 67.2 m and 22.4 m.
        lanes.push_back({{-126, 0, -126}, {-126, 0, 126}, {126, 0, 126}, {126, 0, -126}});
        lanes.push_back({{-42, 0, -42}, {42, 0, -42}, {42, 0, 42}, {-42, 0, 42}});
        drive = {{-210, 0, 210}, {210, 0, 210}, {210, 0, -210}, {-210, 0, -210}};
        // These point into lanes, so they are taken after the last push_back; growing the vector
        // later would leave them dangling.
        const std::vector<Vector3>* loops[] = {&lanes[0], &lanes[1], &drive};
        // The first 12 volumes put one on each side of the three loops at 0.3 of its length, the
        // rest start over at 0.7. Volume 13 is loop 1, side 0, at 0.7: x = -42 + 84 * 0.7 = 16.8,
        // z = -42. From 24 on, positions would repeat.
        for (int v = 0; v < kVolumes; ++v) {
            const auto& loop = *loops[v % 3];
            int side = (v / 3) % 4;
            Vector3 a = loop[static_cast<size_t>(side)],
                    b = loop[static_cast<size_t>(side + 1) % 4];
            Vector3 c = a + (b - a) * (0.3f + 0.4f * static_cast<float>((v / 12) % 2));
            // Raised by half its height to stand on the road. The 10 by 10 footprint is square, so
            // it lies across a road running either way.
            volumes.push_back({c + Vector3{0, 1.5f, 0}, {10, 3, 10}});
        }
    }
};

const City& TheCity() {
    // Built on the first call and then shared, so both worlds read identical data.
    static City city;
    return city;
}

float LoopLength(const std::vector<Vector3>& p) {
    float len = 0;
    // The modulo adds the closing side from the last point to the first. PointAt wraps distances
    // at this length, so the two must agree.
    for (size_t i = 0; i < p.size(); ++i) len += Distance(p[i], p[(i + 1) % p.size()]);
    return len;
}

// ---------------------------------------------------------------- our layer

class LayerCity {
public:
    LayerCity() {
        SetLogToStderr(false);
        world_.RunFrame(0);
        physics_ = InstallPhysics(world_);
        const City& city = TheCity();
        auto box = [&](const char* name, const Box& b, bool trigger) {
            auto& o = SceneObject::Create(name);
            o.SetPosition(b.center);
            auto& c = o.AddComponent<BoxCollider>();
            c.size = b.size;
            c.isTrigger = trigger;
            if (trigger) c.tag = "Check";
        };
        for (auto& b : city.ground) box("Tile", b, false);
        for (auto& b : city.buildings) box("Building", b, false);
        for (auto& b : city.volumes) box("Volume", b, true);

        auto& traffic = SceneObject::Create("Traffic");
        std::vector<TrafficLane*> lanes;
        for (auto& points : city.lanes) {
            auto& lane = SceneObject::Create("Lane", &traffic);
            // The points are in place as children before the lane component is added and before
            // its Length() is asked for below.
            for (auto& p : points) SceneObject::Create("Point", &lane).SetPosition(p);
            lanes.push_back(&lane.AddComponent<TrafficLane>());
        }
        for (size_t i = 0; i < kTrafficCars; ++i) {
            auto& car = SceneObject::Create("TrafficCar", &traffic);
            car.AddComponent<Rigidbody>().isKinematic = true;
            auto& shape = car.AddComponent<BoxCollider>();
            shape.center = {0, 0.8f, 0};
            shape.size = {1.8f, 1.2f, 4.2f};
            auto& tc = car.AddComponent<TrafficCar>();
            tc.lane = Ref<TrafficLane>(lanes[i % 2]);
            // i / 2 is an integer division on purpose: cars 0 and 1 both start at 0, on different
            // lanes, and cars 2 and 3 one spacing further on.
            tc.startDistance =
                static_cast<float>(i / 2) * lanes[i % 2]->Length() / (kTrafficCars / 2);
            // In km/h; MoveTraffic has the same figure as 40 / 3.6f.
            tc.cruiseSpeed = 40;
        }

        auto& path = SceneObject::Create("Drive");
        for (auto& p : city.drive) SceneObject::Create("Point", &path).SetPosition(p);
        auto& car = SceneObject::Create("Player");
        // On the first side of the drive loop, 10 m past its last corner, with the first target
        // straight ahead along z.
        car.SetPosition({-210, 0.2f, -200});
        auto& rb = car.AddComponent<Rigidbody>();
        rb.mass = 1200;
        rb.centerOfMass = {0, 0.35f, 0};
        auto& chassis = car.AddComponent<BoxCollider>();
        chassis.center = {0, 0.8f, 0};
        chassis.size = {1.8f, 0.8f, 4.2f};
        auto& vehicle = car.AddComponent<VehicleController>();
        vehicle.tuning.topSpeed = 60;  // slow enough to make the corners
        VehicleRegistry::SetActivePlayerVehicle(&vehicle);
        auto& driver = car.AddComponent<ComputerDriver>();
        driver.path = Ref<SceneObject>(&path);
        driver.throttle = 0.5f;
        driver.reachDistance = 12;
        driver.loop = true;
        // Two simulated seconds, run in the constructor so that they stay out of the timed loop.
        for (int i = 0; i < 100; ++i) Tick();  // everything built and moving
    }
    // Physics goes before world_, which it was installed into. The member order would give the
    // same result; the reset makes the dependency explicit.
    ~LayerCity() { physics_.reset(); }
    void Tick() { world_.RunFrame(kTick); }
    size_t Overlaps() { return physics_->Scene().Triggers().OverlapCount(); }
    float PlayerSpeed() { return VehicleRegistry::ActivePlayerVehicle()->Speed(); }

private:
    World world_;
    std::unique_ptr<PhysicsSystem> physics_;
};

// ---------------------------------------------------------------- plain Bullet

class PlainCity {
public:
    PlainCity() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const City& city = TheCity();
        for (auto& b : city.ground) AddStatic(b);
        for (auto& b : city.buildings) AddStatic(b);
        for (auto& b : city.volumes) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(Shape(b.size));
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.center)));
            // Contacts with a volume are still computed, which ScanVolumes needs, but they push
            // nothing.
            ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            ghost->setActivationState(DISABLE_DEACTIVATION);
            // Bullet pairs two objects when each one's mask admits the other's group. Leaving out
            // the static group spares the volumes pairs with the ground tiles they stand on.
            world_.addCollisionObject(
                ghost.get(), btBroadphaseProxy::SensorTrigger,
                btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter);
            // Borrowed pointers, owned by objects_, by which ScanVolumes tells a volume from a
            // body.
            ghosts_.insert(ghost.get());
            objects_.push_back(std::move(ghost));
        }
        for (auto& lane : city.lanes) lanes_.push_back({lane, LoopLength(lane)});
        carShape_ = std::make_unique<btCompoundShape>(false);
        carBox_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.6f, 2.1f));
        // The box is lifted so that the car's origin sits at road level: centre 0.8 and half
        // height 0.6 span 0.2 to 1.4 m.
        carShape_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)),
                                 carBox_.get());
        for (size_t i = 0; i < kTrafficCars; ++i) {
            Traffic t;
            t.lane = i % 2;
            // Car 7 is on lane 1 at 3 * 336 / 15 = 67.2 m.
            t.distance = static_cast<float>(i / 2) * lanes_[t.lane].length / (kTrafficCars / 2);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, carShape_.get());
            t.body = std::make_unique<btRigidBody>(info);
            t.body->setCollisionFlags(t.body->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
            t.body->setActivationState(DISABLE_DEACTIVATION);
            // Set before the body is added, because the broadphase takes its first bounds from
            // this pose.
            t.body->setWorldTransform(Along(t));
            // A traffic car pairs with the player and the volumes, not with other traffic or
            // static boxes. Spacing between cars comes from the sweeps in MoveTraffic, not from
            // contacts.
            world_.addRigidBody(
                t.body.get(), btBroadphaseProxy::KinematicFilter,
                btBroadphaseProxy::AllFilter &
                    ~(btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
            // Moving the entry leaves the body at its heap address, so the pointer held by world_
            // stays valid, also when the vector grows.
            traffic_.push_back(std::move(t));
        }
        BuildPlayer();
        for (int i = 0; i < 100; ++i) Tick();
    }
    ~PlainCity() {
        // The objects are declared after world_ and so are destroyed before it. Detaching them
        // here keeps the world's own destructor from touching freed bodies.
        world_.removeAction(vehicle_.get());
        // Removal moves the last object into the freed slot, so going from the end keeps the
        // remaining indices valid.
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }

    size_t Overlaps() const { return overlaps_.size(); }
    float PlayerSpeed() const { return vehicle_->getCurrentSpeedKmHour(); }
    void Tick() {
        for (auto& t : traffic_) MoveTraffic(t);
        Drive();
        // Zero substeps makes Bullet take exactly one step of kTick, without its internal 60 Hz
        // subdivision or interpolation. The vehicle updates inside this call, as a registered
        // action.
        world_.stepSimulation(kTick, 0);
        ScanVolumes();
    }

private:
    struct Traffic {
        size_t lane = 0;
        // Metres along the lane from its first point, kept below the lane length, and metres per
        // second.
        float distance = 0, speed = 0;
        std::unique_ptr<btRigidBody> body;
    };
    struct Lane {
        std::vector<Vector3> points;
        float length;
    };
    // Wheel rays and queries skip volumes and the one asking.
    struct Filtered : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* self = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // A ray query does not look at the no-response flag by itself, so it is tested here.
            // The base call still applies the group and mask rules.
            return o != self &&
                   !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    struct Raycaster : btVehicleRaycaster {
        btCollisionWorld* world;
        const btCollisionObject* chassis;
        // A null return tells the vehicle that the wheel is in the air; a non-null one that it has
        // ground, at the hit fraction given in r.
        void* castRay(const btVector3& from, const btVector3& to,
                      btVehicleRaycasterResult& r) override {
            Filtered cb(from, to);
            cb.self = chassis;
            world->rayTest(from, to, cb);
            if (!cb.hasHit()) return nullptr;
            r.m_hitPointInWorld = cb.m_hitPointWorld;
            r.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            r.m_distFraction = cb.m_closestHitFraction;
            return const_cast<btCollisionObject*>(cb.m_collisionObject);
        }
    };

    static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
    // shapes_ owns the box and the caller borrows it; the address survives growth of the vector. A
    // building of 14 by h by 20 becomes half extents 7, h / 2, 10.
    btBoxShape* Shape(Vector3 size) {
        shapes_.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
        return shapes_.back().get();
    }
    void AddStatic(const Box& b) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(Shape(b.size));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.center)));
        // With static, kinematic and volume groups masked out, the static boxes pair with the
        // player's chassis alone.
        world_.addCollisionObject(
            o.get(), btBroadphaseProxy::StaticFilter,
            btBroadphaseProxy::AllFilter &
                ~(btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter |
                  btBroadphaseProxy::SensorTrigger));
        objects_.push_back(std::move(o));
    }
    // Finds the point d metres round the loop by using up one side after another. On lane 1, d =
    // 350 wraps to 14, which lies on the first side at x = -42 + 14 = -28. Neighbouring points
    // must differ, or the division by len fails.
    Vector3 PointAt(const Lane& l, float d) const {
        d = std::fmod(d, l.length);
        // fmod keeps the sign of its input, so a negative distance is brought back into the loop.
        if (d < 0) d += l.length;
        for (size_t i = 0; i < l.points.size(); ++i) {
            Vector3 a = l.points[i], b = l.points[(i + 1) % l.points.size()];
            float len = Distance(a, b);
            if (d <= len) return a + (b - a) * (d / len);
            d -= len;
        }
        // Reached when rounding leaves d a little beyond the last side; the end of the loop is its
        // first point.
        return l.points[0];
    }
    btTransform Along(const Traffic& t) const {
        const Lane& l = lanes_[t.lane];
        // Aiming at a point 2.5 m ahead turns the car gradually into a corner. At 82 m on lane 1
        // the direction is already (2, 0, 0.5), though the car is still on the first side.
        Vector3 p = PointAt(l, t.distance), ahead = PointAt(l, t.distance + 2.5f) - p;
        Quaternion q = Quaternion::LookRotation(ahead);
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p));
    }
    void MoveTraffic(Traffic& t) {
        const Lane& l = lanes_[t.lane];
        // Three look-ahead sweeps along the lane, as the layer's cars do.
        btBoxShape probe(btVector3(0.9f, 0.56f, 0.1f));
        // The nose is 2.1 m ahead of the origin and the probe 0.1 m half deep, so the sweep starts
        // 0.1 m clear of the car. A gap of -1 means nothing found.
        float from = t.distance + 2.3f, gap = -1;
        Vector3 a = PointAt(l, from) + Vector3{0, 0.7f, 0};
        // Three chained 5 m pieces follow the lane round a corner where one 15 m sweep would cut
        // across it. The first hit ends the loop, so the nearest obstacle counts.
        for (int k = 0; k < 3 && gap < 0; ++k) {
            Vector3 b = PointAt(l, from + 5.0f * static_cast<float>(k + 1)) + Vector3{0, 0.7f, 0};
            Quaternion q = Quaternion::LookRotation(b - a);
            btQuaternion bq(q.x, q.y, q.z, q.w);
            struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
                using ClosestConvexResultCallback::ClosestConvexResultCallback;
                const btCollisionObject* self = nullptr;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    return proxy->m_clientObject != self &&
                           ClosestConvexResultCallback::needsCollision(proxy);
                }
            } cb(Bt(a), Bt(b));
            cb.self = t.body.get();
            // Only the player and other traffic can be hit; buildings, ground and volumes are in
            // other groups.
            cb.m_collisionFilterMask =
                btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter;
            world_.convexSweepTest(&probe, btTransform(bq, Bt(a)), btTransform(bq, Bt(b)), cb);
            // A hit at fraction 0.4 of the second piece gives 5 + 2 = 7 m.
            if (cb.hasHit()) gap = 5.0f * static_cast<float>(k) + cb.m_closestHitFraction * 5;
            a = b;
        }
        float cruise = 40 / 3.6f;
        // The speed from which braking at 8 m/s² stops 2.5 m short of the obstacle. A gap of 7 m
        // gives sqrt(16 * 4.5), about 8.5 m/s; beyond roughly 10.2 m the cruise speed of 11.1 is
        // the lower one. Closer than 2.5 m gives 0.
        float target =
            gap < 0 ? cruise : std::min(cruise, std::sqrt(2 * 8 * std::max(gap - 2.5f, 0.0f)));
        // Gains at most 3 m/s² (0.06 m/s a tick) but drops to a lower target at once.
        t.speed = t.speed < target ? std::min(target, t.speed + 3 * kTick) : target;
        t.distance = std::fmod(t.distance + t.speed * kTick, l.length);
        t.body->setWorldTransform(Along(t));
    }
    void BuildPlayer() {
        chassisBox_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2.1f));
        chassisShape_ = std::make_unique<btCompoundShape>(false);
        // Bullet places a body's origin at its centre of mass, 0.35 m up in the layer's car. The
        // box centre at 0.8 therefore becomes 0.45 here, and the start height 0.2 becomes 0.55
        // below.
        chassisShape_->addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)), chassisBox_.get());
        btVector3 inertia;
        chassisShape_->calculateLocalInertia(1200, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, chassisShape_.get(), inertia);
        chassis_ = std::make_unique<btRigidBody>(info);
        chassis_->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(-210, 0.55f, -200)));
        // Keeps Bullet from putting the car to sleep when it is slow, after which the engine force
        // would not move it.
        chassis_->setActivationState(DISABLE_DEACTIVATION);
        // Added without a filter, it gets the default group and a full mask, so it meets ground,
        // buildings, traffic and volumes.
        world_.addRigidBody(chassis_.get());
        raycaster_.world = &world_;
        raycaster_.chassis = chassis_.get();
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35;
        tuning.m_suspensionCompression = 3.5f;
        tuning.m_suspensionDamping = 5;
        tuning.m_maxSuspensionTravelCm = 25;
        tuning.m_frictionSlip = 2.2f;
        // The limit for one wheel, equal to 1.5 times the car's weight of 1200 * 9.81 = 11772 N.
        tuning.m_maxSuspensionForce = 17658;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), &raycaster_);
        // Right, up and forward are the x, y and z axes.
        vehicle_->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front pair, 2 and 3 the rear, which Drive relies on. The
            // axles are 1.3 + 1.25 = 2.55 m apart, the wheelbase in its steering formulas. At the
            // start the mounts are 0.65 m up and the wheel rays 0.3 + 0.36 = 0.66 m long, so they
            // just reach the road.
            btVector3 mount(i % 2 == 0 ? -0.8f : 0.8f, 0.1f, i < 2 ? 1.3f : -1.25f);
            vehicle_
                ->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.36f, tuning,
                           i < 2)
                .m_rollInfluence = 0.1f;
        }
        world_.addAction(vehicle_.get());
    }
    void Drive() {
        const auto& path = TheCity().drive;
        btTransform t = chassis_->getWorldTransform();
        // Height is dropped because the path points lie at y = 0, so the reach test is horizontal.
        Vector3 pos{t.getOrigin().x(), 0, t.getOrigin().z()};
        if (Distance(pos, path[next_]) < 12)
            next_ = (next_ + 1) % path.size();  // as the driver does
        // The transpose of a rotation is its inverse, so this turns the offset into the car's
        // frame: x to the side, z ahead.
        btVector3 local = t.getBasis().transpose() * Bt(path[next_] - pos);
        float reach2 = std::max(local.x() * local.x() + local.z() * local.z(), 1.0f);
        // Pure pursuit: the wheel angle whose arc passes through the target. A point 4 m aside and
        // 20 m ahead gives atan(20.4 / 416), about 0.05 rad. The floor of 1 on reach2 keeps the
        // angle small when the target is very near.
        float angle = std::atan2(2 * 2.55f * local.x(), reach2);
        float v = std::fabs(vehicle_->getCurrentSpeedKmHour()) / 3.6f;
        // Caps the steering so that sideways acceleration stays near 10 m/s². At 60 km/h that is
        // atan(25.5 / 278), about 0.09 rad; below about 6 m/s the full 0.61 applies. The v < 1
        // case avoids dividing by almost zero.
        float limit = v < 1 ? 0.61f : std::min(0.61f, std::atan(2.55f * 10 / (v * v)));
        float steer = std::clamp(angle, -limit, limit);
        for (int i = 0; i < 2; ++i) vehicle_->setSteeringValue(steer, i);
        // Rear-wheel drive, cut at 60 km/h. There is no braking, so above that the car coasts.
        for (int i = 2; i < 4; ++i) vehicle_->applyEngineForce(v * 3.6f < 60 ? 1750 : 0, i);
    }
    // Rebuilds the overlap set from the contacts of the step just taken, so it must run after
    // stepSimulation.
    void ScanVolumes() {
        std::set<std::pair<const void*, const void*>> now;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            bool g0 = ghosts_.count(m->getBody0()) > 0, g1 = ghosts_.count(m->getBody1()) > 0;
            if (!g0 && !g1) continue;
            // A manifold exists as soon as the bounds overlap, and may hold points that are still
            // apart. Only a negative distance is real penetration, and one such point settles the
            // pair.
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() < 0) {
                    now.insert({m->getBody0(), m->getBody1()});
                    break;
                }
        }
        overlaps_ = std::move(now);
        benchmark::DoNotOptimize(overlaps_.size());
    }

    // The order of these members matters: world_ keeps pointers to the four above it, so it is
    // built after them and destroyed before them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::set<const btCollisionObject*> ghosts_;
    std::vector<Lane> lanes_;
    std::vector<Traffic> traffic_;
    std::unique_ptr<btCompoundShape> carShape_;
    std::unique_ptr<btBoxShape> carBox_;
    std::unique_ptr<btBoxShape> chassisBox_;
    std::unique_ptr<btCompoundShape> chassisShape_;
    std::unique_ptr<btRigidBody> chassis_;
    // Declared before vehicle_, which keeps a pointer to it.
    Raycaster raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    size_t next_ = 0;
    std::set<std::pair<const void*, const void*>> overlaps_;
};

// What the run did, to see that both sides did the same: volumes overlapped
// per tick on average, and the player's speed at the end.
template <class C>
void Run(benchmark::State& state, C& city) {
    double overlaps = 0;
    for (auto _ : state) {
        city.Tick();
        // Read inside the timed loop for both cities, so its cost is part of either figure.
        overlaps += static_cast<double>(city.Overlaps());
    }
    // The lower bound of 1 avoids a division by zero when no iteration ran.
    state.counters["overlaps"] =
        overlaps / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["kmh"] = city.PlayerSpeed();
}

void BM_CityTick_OurLayer(benchmark::State& state) {
    // Built before the loop, so construction and warm-up are not timed, and each call starts from
    // a fresh city.
    LayerCity city;
    Run(state, city);
}
BENCHMARK(BM_CityTick_OurLayer)->Unit(benchmark::kMicrosecond);

void BM_CityTick_PlainBullet(benchmark::State& state) {
    PlainCity city;
    Run(state, city);
}
BENCHMARK(BM_CityTick_PlainBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
