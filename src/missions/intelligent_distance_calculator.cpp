#include "missions/intelligent_distance_calculator.h"

#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/debug_log.h"
#include "platform/number_text.h"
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
    marker.SetPosition({destinationPosition.x, destinationPosition.y + kMarkerLiftPixels, 0});
}

}  // namespace curbside
