// SPDX-License-Identifier: MIT
#include "missions/intelligent_distance_calculator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/debug_log.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/type_registry.h"

namespace curbside {

CURBSIDE_DESCRIBE(IntelligentDistanceCalculator, t) {
    CURBSIDE_FIELD(t, playerCamera);
    CURBSIDE_FIELD(t, targetDestination);
    CURBSIDE_FIELD(t, arrow2D_Object);
    CURBSIDE_FIELD(t, arrowImage);
    CURBSIDE_FIELD(t, destinatonImage);
    CURBSIDE_FIELD(t, distanceWithArrow_Text);
    CURBSIDE_FIELD(t, distanceOnDestination_Text);
    CURBSIDE_FIELD(t, destinationPosition);
    CURBSIDE_FIELD(t, totalDistance);
    CURBSIDE_FIELD(t, keepClearOf);
}

void IntelligentDistanceCalculator::OnEnable() {
    // Whatever the HUD went through while the guide was off, its first frame
    // sets it all again.
    arrowFigure_ = markerFigure_ = {};
    shownMode_ = Mode::Unknown;
}

void IntelligentDistanceCalculator::Show(Text& text, ShownFigure& shown, int metres) {
    if (shown.metres == metres && shown.on == &text) return;
    text.text = metres == kBlank ? " " : IntegerText(metres) + "m";
    shown = {Ref<Text>(text), metres};
}

void IntelligentDistanceCalculator::Update() {
    // Resuming from a pause during the level start shows the indicator before
    // the parking driver has given it the bay; before that it has nothing to show.
    const SceneObject* targetObject = targetDestination.TryGet();
    if (!targetObject) return;
    const SceneObject& cameraObject = *playerCamera;
    Camera* camera = camera_.TryGet();
    if (!camera || &camera->Owner() != &cameraObject) {
        camera = cameraObject.GetComponent<Camera>();
        camera_ = camera;
    }
    if (!camera) {
        // Scene data fault: say so once and stop, rather than a line every frame.
        DebugLog("IntelligentDistanceCalculator: " + cameraObject.Path() + " carries no camera");
        SetEnabled(false);
        return;
    }
    const Vector3 target = targetObject->Position();
    totalDistance = Distance(cameraObject.Position(), target);
    Vector3 v = camera->WorldToViewportPoint(target);
    // v.y is deliberately not tested: a target above or below the view still
    // counts as ahead, and its marker goes off the screen's edge.
    if (v.x < 0 || v.x > 1 || v.z < kMinDepth) {
        ShowArrow(cameraObject, target);
    } else {
        ShowMarker(*camera, v);
    }
}

void IntelligentDistanceCalculator::ShowArrow(const SceneObject& cameraObject, Vector3 target) {
    Text& text = *distanceWithArrow_Text;
    if (shownMode_ != Mode::Arrow) {
        arrowImage->Owner().SetActive(true);
        text.Owner().SetActive(true);
        destinatonImage->Owner().SetActive(false);
        shownMode_ = Mode::Arrow;
    }
    Vector3 p = cameraObject.InverseTransformPoint(target);
    // Bearing from a point a little ahead of the camera, so a target just beside
    // the camera turns the arrow sideways rather than backwards.
    float a = std::atan2(p.x, p.z - kArrowReferenceAhead);
    arrow2D_Object->SetLocalRotation(Quaternion::Euler(0, kArrowYaw, a * kRadToDeg));
    Show(text, arrowFigure_, mathf::RoundToInt(totalDistance));
}

void IntelligentDistanceCalculator::ShowMarker(const Camera& camera, Vector3 viewport) {
    SceneObject& marker = destinatonImage->Owner();
    if (shownMode_ != Mode::Marker) {
        marker.SetActive(true);
        arrowImage->Owner().SetActive(false);
        distanceWithArrow_Text->Owner().SetActive(false);
        shownMode_ = Mode::Marker;
    }
    // Right at the bay the figure would only cover it.
    Show(*distanceOnDestination_Text, markerFigure_,
         totalDistance < kBlankTextBelow ? kBlank : mathf::RoundToInt(totalDistance));
    destinationPosition = camera.ViewportToScreenPoint(viewport);
    // A UI object's world position is in screen pixels.
    marker.SetPosition(
        KeptClear({destinationPosition.x, destinationPosition.y + kMarkerLiftPixels, 0}));
}

Vector3 IntelligentDistanceCalculator::KeptClear(Vector3 wanted) const {
    constexpr float kGap = 6;  // pixels between the figure and a box
    const SceneObject& marker = destinatonImage->Owner();
    // The marker and its figure as they stand, then moved to `wanted`.
    Rect box = destinatonImage->ScreenRect();
    if (const Text* figure = distanceOnDestination_Text.TryGet()) {
        const Rect f = figure->ScreenRect();
        const float left = std::min(box.x, f.x), bottom = std::min(box.y, f.y);
        box = {left, bottom, std::max(box.x + box.width, f.x + f.width) - left,
               std::max(box.y + box.height, f.y + f.height) - bottom};
    }
    const Vector3 now = marker.Position();
    box.x += wanted.x - now.x;
    box.y += wanted.y - now.y;
    // Below each box it would cover; two passes, as moving down may meet another.
    for (int pass = 0; pass < 2; ++pass)
        for (const Ref<RectTransform>& keep : keepClearOf) {
            if (!keep || !keep->Owner().ActiveInHierarchy()) continue;
            const Rect r = keep->ScreenRect();
            const bool apart = box.x + box.width + kGap <= r.x || r.x + r.width + kGap <= box.x ||
                               box.y + box.height + kGap <= r.y || r.y + r.height + kGap <= box.y;
            if (apart) continue;
            const float down = box.y + box.height - r.y + kGap;
            box.y -= down;
            wanted.y -= down;
        }
    // And on the screen, the figure whole.
    const auto sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    const float right = std::max(0.0f, box.x + box.width - sw), left = std::max(0.0f, -box.x);
    wanted.x += left - right;
    const float over = std::max(0.0f, box.y + box.height - sh), under = std::max(0.0f, -box.y);
    wanted.y += under - over;
    return wanted;
}

}  // namespace curbside
