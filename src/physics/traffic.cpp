// SPDX-License-Identifier: MIT
#include "platform/traffic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/world.h"
#include "physics/physics_scene.h"
#include "physics/traffic_sight.h"
#include "physics/wheel_roll.h"
#include "platform/car_lights.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace curbside {
namespace {
// How far ahead along the lane a car aims its nose: corners turn it smoothly
// while its wheels stay on the lane.
constexpr float kHeadingReach = 2.5f;
// What stands ahead is looked for along the lane in this many straight pieces,
// so that a car round a corner is seen too.
constexpr int kLookPieces = 3;
// Looking ahead is the dear part of a car's tick, and what stands ahead moves
// little in a few ticks: a car looks every this many ticks, 0.12 s, well inside
// a driver's reaction time; its reach covers the way it drives until the next.
constexpr int kLookEvery = 6;
// Whether a view could show its wheels turning changes slowly too: a car asks
// every this many ticks (the sight's margins cover the camera's moves meanwhile).
constexpr int kSightEvery = 4;

}  // namespace

// ---------------------------------------------------------------- lanes

void TrafficLane::Build() const {
    built_ = true;
    points_.clear();
    segments_.clear();
    for (const SceneObject* c : Owner().Children()) points_.push_back(c->Position());
    length_ = 0;
    size_t segments = points_.size() < 2 ? 0 : (loop ? points_.size() : points_.size() - 1);
    for (size_t i = 0; i < segments; ++i) {
        const Vector3 along = points_[(i + 1) % points_.size()] - points_[i];
        const float length = along.Magnitude();
        segments_.push_back(
            {points_[i], along, length_, length, length > 0 ? 1 / length : 0,
             length > 0 ? Quaternion::LookRotation(along) : Quaternion::Identity()});
        length_ += length;
    }
}

float TrafficLane::Length() const {
    Ensure();
    return length_;
}

Vector3 TrafficLane::PointAt(float distance) const {
    size_t segment = 0;
    return PointAt(distance, segment);
}

Vector3 TrafficLane::PointAt(float distance, size_t& segment) const {
    Ensure();
    // Most often the point lies on the segment asked for, a little further along:
    // the same point that the wrap and search below would give.
    if (segment < segments_.size()) {
        const Segment& s = segments_[segment];
        if (s.start <= distance && distance < s.start + s.length)
            return s.from + s.along * ((distance - s.start) * s.inverse);
    }
    if (points_.empty()) return Owner().Position();
    if (segments_.empty() || length_ <= 0) return points_[0];
    distance = WrapBuilt(distance);
    segment = SegmentOf(distance, segment);
    const Segment& s = segments_[segment];
    return s.length > 0 ? s.from + s.along * ((distance - s.start) * s.inverse) : s.from;
}

size_t TrafficLane::SegmentOf(float distance, size_t hint) const {
    // The last segment that starts at or before the distance, as a search finds it.
    auto holds = [&](size_t i) {
        return i < segments_.size() && segments_[i].start <= distance &&
               (i + 1 == segments_.size() || distance < segments_[i + 1].start);
    };
    if (holds(hint)) return hint;
    if (holds(hint + 1)) return hint + 1;
    const auto i = static_cast<size_t>(
        std::upper_bound(segments_.begin(), segments_.end(), distance,
                         [](float d, const Segment& s) { return d < s.start; }) -
        segments_.begin());
    return i == 0 ? 0 : i - 1;
}

float TrafficLane::Wrapped(float distance) const {
    Ensure();
    return WrapBuilt(distance);
}

float TrafficLane::WrapBuilt(float distance) const {
    if (!loop) return std::clamp(distance, 0.0f, length_);
    if (distance >= 0 && distance < length_) return distance;  // fmod would give it back
    if (!(length_ > 0)) return 0;
    distance = std::fmod(distance, length_);
    return distance < 0 ? distance + length_ : distance;
}

bool TrafficLane::Straight(float from, float to, size_t segment) const {
    Ensure();
    if (segments_.empty() || length_ <= 0) return false;
    const float span = to - from;
    if (!loop && (from < 0 || to > length_)) return false;  // past an end the lane stops
    from = WrapBuilt(from);
    return from + span <= SegmentEnd(SegmentOf(from, segment));
}

// ---------------------------------------------------------------- cars

void TrafficCar::Start() {
    distance_ = startDistance;
    if (const SceneObject* parent = Owner().Parent()) {
        const auto& siblings = parent->Children();
        const auto at = std::find(siblings.begin(), siblings.end(), &Owner()) - siblings.begin();
        stagger_ = static_cast<int>(at % kLookEvery);
    }
    if (const TrafficLane* l = lane.TryGet(); l && l->loop) distance_ = l->Wrapped(distance_);
    // Placed, not moved: no speed from wherever the scene put it.
    if (const TrafficLane* l = lane.TryGet()) {
        Vector3 p = l->PointAt(distance_);
        Vector3 ahead = l->PointAt(distance_ + kHeadingReach) - p;
        Owner().SetPositionAndRotation(
            p, ahead.SqrMagnitude() > 0 ? Quaternion::LookRotation(ahead) : Owner().Rotation());
    }
}

// Back from hiding, the world ahead and the views may have changed: it looks at once.
void TrafficCar::OnEnable() {
    lookIn_ = 0;
    sightIn_ = 0;
}

void TrafficCar::FixedUpdate() {
    const TrafficLane* l = lane.TryGet();
    if (!l || l->Length() <= 0) return;
    Refresh();
    const float dt = Time::FixedDeltaTime();
    float cruise = std::max(cruiseSpeed, 0.0f) / 3.6f;

    if (--lookIn_ <= 0) {
        // It looks on its first tick, and its second look comes later by its place
        // among its siblings, so that the cars of a street do not all look on one tick.
        const int next = kLookEvery + (looked_ ? 0 : stagger_);
        const bool wasBlocked = blocked_;
        LookAhead(*l, std::max(speed_, cruise) * dt * static_cast<float>(next));
        if (blocked_ != wasBlocked)
            if (CarLights* lamps = parts_.lamps.TryGet()) lamps->CityCarBraking(blocked_);
        lookIn_ = next;
        looked_ = true;
    }

    float target = cruise;
    if (blocked_) {
        float room = gap_ - stopGap;
        // The speed from which braking still stops it in the room left.
        target = room <= 0 ? 0 : std::min(cruise, std::sqrt(2 * std::max(braking, 0.1f) * room));
    }
    speed_ = speed_ < target ? std::min(target, speed_ + acceleration * dt) : target;

    float step = speed_ * dt;
    travelled_ += step;
    distance_ += step;
    // Until the next look, what it saw is taken to stand where it stood.
    if (blocked_) gap_ -= step;
    distance_ = l->loop ? l->Wrapped(distance_) : std::min(distance_, l->Length());
    Place(*l);
}

void TrafficCar::LookAhead(const TrafficLane& l, float untilNextLook) {
    // What stands ahead: a box as wide and tall as the car swept along the lane from its nose.
    blocked_ = false;
    auto* scene = PhysicsScene::Current();
    if (!scene) return;
    const Vector3 lift{0, halfSize.y, 0};
    const Vector3 half{halfSize.x, halfSize.y * 0.8f, 0.1f};
    const float from = distance_ + halfSize.z + 0.2f;
    // Far enough that until the next look it still watches lookAhead ahead of its front.
    const float reach = std::max(lookAhead, 0.0f) + untilNextLook;
    const Rigidbody* self = parts_.body;
    size_t segment = placeSegment_;
    Vector3 a = l.PointAt(from, segment) + lift;
    // Along a straight stretch one sweep, facing along the segment, sees what the
    // pieces would. Round a corner each piece faces along itself, turned only if
    // a body stands near it (most looks meet none).
    if (l.Straight(from, from + reach, segment)) {
        float d = 0;
        if (reach >= 1e-3f && scene->SweepBox(a, half, l.SegmentHeading(segment),
                                              l.SegmentDirection(segment), reach, self, d)) {
            blocked_ = true;
            gap_ = d;
        }
        return;
    }
    const float piece = reach / static_cast<float>(kLookPieces);
    for (int k = 0; k < kLookPieces && !blocked_; ++k) {
        Vector3 b = l.PointAt(from + piece * static_cast<float>(k + 1), segment) + lift;
        float len = curbside::Distance(a, b);
        if (len < 1e-3f) break;
        float d = 0;
        if (scene->SweepBoxAlong(a, half, b - a, len, self, d)) {
            blocked_ = true;
            gap_ = piece * static_cast<float>(k) + d;
        }
        a = b;
    }
}

Quaternion TrafficCar::Turned(Vector3 direction, Heading& last) {
    const Vector3 f = direction.Normalized();
    using Bits = std::array<uint32_t, 3>;
    if (last.known && std::bit_cast<Bits>(f) == std::bit_cast<Bits>(last.forward))
        return last.rotation;
    last = {f, Quaternion::LookRotationOfUnit(f), true};
    return last.rotation;
}

void TrafficCar::Refresh() {
    const World* world = World::CurrentOrNull();
    const uint64_t tree = world ? world->TreeVersion() : ~uint64_t{0};
    if (tree == parts_.tree && tree != ~uint64_t{0} && parts_.wheelList == wheels.data() &&
        parts_.wheelCount == wheels.size())
        return;
    parts_.tree = tree;
    parts_.wheelList = wheels.data();
    parts_.wheelCount = wheels.size();
    parts_.body = Body();
    parts_.lamps = Ref<CarLights>(Owner().GetComponent<CarLights>());
    parts_.wheels.clear();
    for (const auto& w : wheels)
        if (SceneObject* wheel = w.TryGet()) parts_.wheels.push_back(wheel);
}

Rigidbody* TrafficCar::Body() {
    if (Rigidbody* rb = body_.TryGet()) return rb;
    body_ = Ref<Rigidbody>(Owner().GetComponent<Rigidbody>());
    return body_.TryGet();
}

bool TrafficCar::WheelsShown(Vector3 at) const {
    World* world = World::CurrentOrNull();
    if (!world) return true;
    return TrafficSight::Of(*world).Shows(at + Vector3{0, halfSize.y, 0}, halfSize.Magnitude(),
                                          wheelRadius);
}

void TrafficCar::Place(const TrafficLane& l) {
    const Vector3 p = l.PointAt(distance_, placeSegment_);
    Quaternion q;
    if (distance_ + kHeadingReach < l.SegmentEnd(placeSegment_) && distance_ >= 0) {
        q = l.SegmentHeading(placeSegment_);  // nose and point on one straight segment
    } else {
        size_t aheadSegment = placeSegment_;
        const Vector3 ahead = l.PointAt(distance_ + kHeadingReach, aheadSegment) - p;
        q = ahead.SqrMagnitude() > 1e-8f ? Turned(ahead, placeHeading_) : Owner().Rotation();
    }
    if (Rigidbody* rb = parts_.body)
        rb->MovePose(p, q);
    else
        Owner().SetPositionAndRotation(p, q);
    // The wheels turn with the distance driven: a car standing still leaves them
    // be, and so does one that no view could show them on. Out of sight they
    // stand as they were; once it could come into sight they are set from all
    // it drove, as if they had turned all along.
    if (wheelRadius <= 0) return;
    if (--sightIn_ <= 0) {
        sightIn_ = kSightEvery;
        wheelsShown_ = WheelsShown(p);
    }
    if (wheelsShown_ && !(travelled_ == spunAt_)) {
        spunAt_ = travelled_;
        const Quaternion spin = WheelRoll(travelled_ / wheelRadius);
        for (SceneObject* wheel : parts_.wheels) wheel->SetLocalRotation(spin);
    }
}

// ---------------------------------------------------------------- descriptions

CURBSIDE_DESCRIBE(TrafficLane, t) { CURBSIDE_FIELD(t, loop); }

CURBSIDE_DESCRIBE(TrafficCar, t) {
    CURBSIDE_FIELD(t, lane);
    CURBSIDE_FIELD(t, startDistance);
    CURBSIDE_FIELD(t, cruiseSpeed);
    CURBSIDE_FIELD(t, wheels);
    CURBSIDE_FIELD(t, wheelRadius);
    CURBSIDE_FIELD(t, acceleration);
    CURBSIDE_FIELD(t, braking);
    CURBSIDE_FIELD(t, lookAhead);
    CURBSIDE_FIELD(t, stopGap);
    CURBSIDE_FIELD(t, halfSize);
}

}  // namespace curbside
