// SPDX-License-Identifier: MIT
// The HUD guide to the parking bay. Every frame it measures the distance from
// the gameplay camera to the target: a target in front of the camera and within
// the view's width gets a marker above its screen point, anything else gets an
// arrow turned towards it; either shows the distance in metres. The marker and
// its figure stay on the screen and off the HUD's own boxes (`keepClearOf`):
// a bay above them shows just below them instead.
#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

#include <vector>

namespace curbside {

class Camera;

class IntelligentDistanceCalculator : public Behaviour {
public:
    static constexpr float kMinDepth = 1.0f;
    static constexpr float kArrowReferenceAhead = 3.0f;
    static constexpr float kArrowYaw = 180.0f;
    static constexpr float kRadToDeg = 57.29578f;
    static constexpr float kBlankTextBelow = 3.0f;
    static constexpr float kMarkerLiftPixels = 50.0f;

    Ref<SceneObject> playerCamera;
    Ref<SceneObject> targetDestination;
    Ref<SceneObject> arrow2D_Object;
    Ref<Image> arrowImage;
    Ref<Image> destinatonImage;
    Ref<Text> distanceWithArrow_Text;
    Ref<Text> distanceOnDestination_Text;
    // The target's last screen point (pixels, z the depth), from marker mode.
    Vector3 destinationPosition;
    float totalDistance = 0;
    // The HUD's boxes and lines the marker must not cover (optional).
    std::vector<Ref<RectTransform>> keepClearOf;

    void OnEnable() override;
    void Update() override;

private:
    // The figure a text was last given: the whole metres change far less
    // often than every frame, so the text is written only when they do.
    struct ShownFigure {
        Ref<Text> on;
        int metres = 0;  // kBlank: the blank text
    };
    static constexpr int kBlank = -1;  // a distance is never negative
    static void Show(Text& text, ShownFigure& shown, int metres);
    void ShowArrow(const SceneObject& cameraObject, Vector3 target);
    // `viewport`: the target's viewport point in `camera`.
    void ShowMarker(const Camera& camera, Vector3 viewport);
    // Where the marker goes instead of `wanted` so that it and its figure lie on
    // the screen and clear of `keepClearOf`.
    Vector3 KeptClear(Vector3 wanted) const;
    Ref<Camera> camera_;  // the one on playerCamera, found once
    ShownFigure arrowFigure_, markerFigure_;
    // The mode whose objects were switched on and off last: they are switched
    // again only when the mode changes, not every frame.
    enum class Mode { Unknown, Arrow, Marker };
    Mode shownMode_ = Mode::Unknown;
};

}  // namespace curbside
