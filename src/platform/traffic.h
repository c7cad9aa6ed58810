// SPDX-License-Identifier: MIT
// City traffic: cars that follow lane loops at a steady speed and slow down and
// stop for whatever body stands ahead in their lane, the player's car included.
// They are kinematic bodies moved along the lane, not raycast vehicles, so
// thirty of them cost little; a dynamic car that runs into one is pushed. The
// whole traffic is shown and hidden by (de)activating the object above the cars;
// hidden cars keep their place and go on from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace curbside {

// A lane: the children of its object, in order, are its points; a loop closes
// from the last point back to the first. Distances are metres along the lane.
class TrafficLane : public Behaviour {
public:
    bool loop = true;

    float Length() const;
    // Wraps on a loop, clamps to the ends otherwise.
    Vector3 PointAt(float distance) const;
    // The same, looking first at segment `segment` and the one after it, and
    // leaving there the segment the point lies on: a car asks for a point a
    // little further along each tick.
    Vector3 PointAt(float distance, size_t& segment) const;
    // Whether the lane runs straight from `from` to `to` (from <= to): both on one
    // segment. `segment` is where it looks first, as PointAt does.
    bool Straight(float from, float to, size_t segment = 0) const;
    // A distance as PointAt takes it: wrapped into the lap on a loop, clamped to the ends
    // otherwise.
    float Wrapped(float distance) const;
    // Of a segment PointAt left: the distance along the lane where it ends, the
    // rotation that faces along it, which a car keeps while it drives the segment,
    // and the unit direction along it (none for a segment of no length).
    float SegmentEnd(size_t segment) const {
        return segments_[segment].start + segments_[segment].length;
    }
    Quaternion SegmentHeading(size_t segment) const { return segments_[segment].heading; }
    Vector3 SegmentDirection(size_t segment) const {
        return segments_[segment].along * segments_[segment].inverse;
    }

private:
    // Built again when its points come or go; asked on every call, so kept short.
    void Ensure() const {
        if (!built_ || points_.size() != Owner().ChildCount()) Build();
    }
    void Build() const;
    // The segment a distance within the lap lies on, looking first at `hint` and the one after.
    size_t SegmentOf(float distance, size_t hint) const;
    float WrapBuilt(float distance) const;
    struct Segment {
        Vector3 from, along;  // its first point, and the way from there to its last
        float start, length;  // the distance at which it starts, and its length
        float inverse;        // 1 / length (0 for none): a car asks for points each tick
        Quaternion heading;   // facing along it
    };
    mutable std::vector<Vector3> points_;
    mutable std::vector<Segment> segments_;
    mutable float length_ = 0;
    mutable bool built_ = false;
};

class Rigidbody;
class CarLights;

class TrafficCar : public Behaviour {
public:
    Ref<TrafficLane> lane;
    float startDistance = 0;  // where along the lane it starts
    float cruiseSpeed = 30;   // km/h
    float acceleration = 3;   // m/s²
    float braking = 8;        // m/s²: it slows so as to stop stopGap short of what it sees
    float lookAhead = 15;     // metres of lane it watches ahead of its front
    float stopGap = 2.5f;     // metres it keeps to what stands in front
    Vector3 halfSize{0.9f, 0.7f, 2.1f};  // its box from its origin on the road, for what it sees
    // Wheel models, turned about their x axis as the car rolls.
    std::vector<Ref<SceneObject>> wheels;
    float wheelRadius = 0.33f;

    float Speed() const { return speed_ * 3.6f; }   // km/h
    float Distance() const { return distance_; }    // along the lane, this lap
    float Travelled() const { return travelled_; }  // in all
    // Something stands within lookAhead; the distance from its front to it.
    bool Blocked() const { return blocked_; }
    float GapAhead() const { return gap_; }

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void Place(const TrafficLane& l);
    // Whether a view could show its wheels turning, the car standing at `at`.
    bool WheelsShown(Vector3 at) const;
    // Sweeps the lane ahead for what stands in it, far enough to cover
    // `untilNextLook` metres more of driving.
    void LookAhead(const TrafficLane& l, float untilNextLook);
    // Its body, looked up again only once the one it had is gone.
    Rigidbody* Body();
    // The last direction turned into a rotation: along a straight stretch of
    // lane the direction comes out the same tick after tick, and so does the rotation.
    struct Heading {
        Vector3 forward;
        Quaternion rotation;
        bool known = false;
    };
    static Quaternion Turned(Vector3 direction, Heading& last);
    // Its body and wheels as it moves them each tick, looked up again only when
    // the world's tree has changed (until then nothing of them can have died)
    // or the wheel list was given anew: a look through each Ref costs a tick
    // a memory read of its own per wheel.
    struct Parts {
        uint64_t tree = ~uint64_t{0};
        const void* wheelList = nullptr;
        size_t wheelCount = 0;
        Rigidbody* body = nullptr;
        std::vector<SceneObject*> wheels;
        Ref<CarLights> lamps;  // told when it starts or stops braking
    };
    void Refresh();
    // What every tick reads and writes first, side by side; then what only a
    // corner or a new body needs.
    size_t placeSegment_ = 0;  // the lane segment it stands on, last it was placed
    float distance_ = 0;
    float travelled_ = 0;
    float spunAt_ = -1;  // travelled_ when the wheels were last turned
    float speed_ = 0;    // m/s
    float gap_ = 0;
    bool blocked_ = false;
    bool looked_ = false;
    int lookIn_ = 0;   // ticks until the next look ahead
    int stagger_ = 0;  // ticks its first look after the start comes later
    int sightIn_ = 0;  // ticks until it asks again whether its wheels can be seen
    bool wheelsShown_ = true;
    Parts parts_;
    Heading placeHeading_;
    Ref<Rigidbody> body_;
};

}  // namespace curbside
