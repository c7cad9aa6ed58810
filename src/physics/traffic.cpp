#include "platform/traffic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/physics_scene.h"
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
// little in a few ticks: a car looks every this many ticks.
constexpr int kLookEvery = 4;
}  // namespace

// ---------------------------------------------------------------- lanes

void TrafficLane::Ensure() const {
    if (built_ && points_.size() == Owner().ChildCount()) return;
    built_ = true;
    points_.clear();
    starts_.clear();
    lengths_.clear();
    for (const SceneObject* c : Owner().Children()) points_.push_back(c->Position());
    length_ = 0;
    size_t segments = points_.size() < 2 ? 0 : (loop ? points_.size() : points_.size() - 1);
    for (size_t i = 0; i < segments; ++i) {
        starts_.push_back(length_);
        lengths_.push_back(Distance(points_[i], points_[(i + 1) % points_.size()]));
        length_ += lengths_.back();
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
    if (points_.empty()) return Owner().Position();
    if (starts_.empty() || length_ <= 0) return points_[0];
    if (!loop) {
        distance = std::clamp(distance, 0.0f, length_);
    } else if (!(distance >= 0 && distance < length_)) {  // within one lap fmod gives it back
        distance = std::fmod(distance, length_);
        if (distance < 0) distance += length_;
    }
    // The last segment that starts at or before the distance, as a search finds it.
    auto holds = [&](size_t i) {
        return i < starts_.size() && starts_[i] <= distance &&
               (i + 1 == starts_.size() || distance < starts_[i + 1]);
    };
    size_t i = segment;
    if (!holds(i) && !holds(++i)) {
        i = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), distance) -
                                starts_.begin());
        i = i == 0 ? 0 : i - 1;
    }
    segment = i;
    Vector3 a = points_[i], b = points_[(i + 1) % points_.size()];
    float len = lengths_[i];
    return len > 0 ? a + (b - a) * ((distance - starts_[i]) / len) : a;
}

bool TrafficLane::Straight(float from, float to) const {
    Ensure();
    if (starts_.empty() || length_ <= 0) return false;
    float span = to - from;
    if (loop) {
        if (!(from >= 0 && from < length_)) {
            from = std::fmod(from, length_);
            if (from < 0) from += length_;
        }
    } else if (from < 0 || to > length_) {
        return false;  // past an end the lane stops
    }
    size_t i = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), from) -
                                   starts_.begin());
    i = i == 0 ? 0 : i - 1;
    float end = i + 1 < starts_.size() ? starts_[i + 1] : length_;
    return from + span <= end;
}

// ---------------------------------------------------------------- cars

void TrafficCar::Start() {
    distance_ = startDistance;
    if (const SceneObject* parent = Owner().Parent()) {
        const auto& siblings = parent->Children();
        const auto at = std::find(siblings.begin(), siblings.end(), &Owner()) - siblings.begin();
        stagger_ = static_cast<int>(at % kLookEvery);
    }
    if (const TrafficLane* l = lane.TryGet(); l && l->loop && l->Length() > 0) {
        distance_ = std::fmod(distance_, l->Length());
        if (distance_ < 0) distance_ += l->Length();
    }
    // Placed, not moved: no speed from wherever the scene put it.
    if (const TrafficLane* l = lane.TryGet()) {
        Vector3 p = l->PointAt(distance_);
        Vector3 ahead = l->PointAt(distance_ + kHeadingReach) - p;
        Owner().SetPositionAndRotation(
            p, ahead.SqrMagnitude() > 0 ? Quaternion::LookRotation(ahead) : Owner().Rotation());
    }
}

// Back from hiding, the world ahead may have changed: it looks at once.
void TrafficCar::OnEnable() { lookIn_ = 0; }

void TrafficCar::FixedUpdate() {
    const TrafficLane* l = lane.TryGet();
    if (!l || l->Length() <= 0) return;
    const float dt = Time::FixedDeltaTime();
    float cruise = std::max(cruiseSpeed, 0.0f) / 3.6f;

    if (--lookIn_ <= 0) {
        // It looks on its first tick, and its second look comes later by its place
        // among its siblings, so that the cars of a street do not all look on one tick.
        const int next = kLookEvery + (looked_ ? 0 : stagger_);
        LookAhead(*l, std::max(speed_, cruise) * dt * static_cast<float>(next));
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
    if (l->loop)
        distance_ = std::fmod(distance_, l->Length());
    else
        distance_ = std::min(distance_, l->Length());
    Place();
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
    // Along a straight stretch one sweep sees what the pieces would.
    const int pieces = l.Straight(from, from + reach) ? 1 : kLookPieces;
    const float piece = reach / static_cast<float>(pieces);
    const Rigidbody* self = Body();
    size_t segment = placeSegment_;
    Vector3 a = l.PointAt(from, segment) + lift;
    for (int k = 0; k < pieces && !blocked_; ++k) {
        Vector3 b = l.PointAt(from + piece * static_cast<float>(k + 1), segment) + lift;
        float len = curbside::Distance(a, b);
        if (len < 1e-3f) break;
        float d = 0;
        if (scene->SweepBox(a, half, Turned(b - a, sweepHeading_), b - a, len, self, d)) {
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

Rigidbody* TrafficCar::Body() {
    if (Rigidbody* rb = body_.TryGet()) return rb;
    body_ = Ref<Rigidbody>(Owner().GetComponent<Rigidbody>());
    return body_.TryGet();
}

void TrafficCar::Place() {
    const TrafficLane& l = *lane;
    Vector3 p = l.PointAt(distance_, placeSegment_);
    size_t aheadSegment = placeSegment_;
    Vector3 ahead = l.PointAt(distance_ + kHeadingReach, aheadSegment) - p;
    Quaternion q = ahead.SqrMagnitude() > 1e-8f ? Turned(ahead, placeHeading_) : Owner().Rotation();
    if (Rigidbody* rb = Body())
        rb->MovePose(p, q);
    else
        Owner().SetPositionAndRotation(p, q);
    if (wheelRadius > 0) {
        float turns = travelled_ / (2 * kPi * wheelRadius);
        // Euler(a, 0, 0) to the bit while the half angle's sine is not negative,
        // without the two turns by nothing.
        const float angle = (turns - std::floor(turns)) * 360;
        const Quaternion spin = angle < 360 ? Quaternion::AngleAxis(angle, Vector3::Right())
                                            : Quaternion::Euler(angle, 0, 0);
        for (const auto& w : wheels)
            if (SceneObject* wheel = w.TryGet()) wheel->SetLocalRotation(spin);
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
