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

namespace {
std::string MetresText(float distance) { return IntegerText(mathf::RoundToInt(distance)) + "m"; }
}  // namespace

void IntelligentDistanceCalculator::Update() {
    // Resuming from a pause during the level start shows the indicator before
    // the parking driver has given it the bay; before that it has nothing to show.
    if (!targetDestination) return;
    const SceneObject& cameraObject = *playerCamera;
    Camera* camera = camera_.TryGet();
    if (!camera || &camera->Owner() != &cameraObject) {
        camera = cameraObject.GetComponent<Camera>();
        camera_ = camera;
    }
    if (!camera) {
        // Scene data fault: say so once and stop, rather than a line every frame.
        DebugLog("IntelligentDistanceCalculator: " + playerCamera->Path() + " carries no camera");
        SetEnabled(false);
        return;
    }
    Vector3 target = targetDestination->Position();
    totalDistance = Distance(playerCamera->Position(), target);
    Vector3 v = camera->WorldToViewportPoint(target);
    // v.y is deliberately not tested: a target above or below the view still
    // counts as ahead, and its marker goes off the screen's edge.
    if (v.x < 0 || v.x > 1 || v.z < kMinDepth) {
        ShowArrow();
    } else {
        ShowMarker(*camera, v);
    }
}

void IntelligentDistanceCalculator::ShowArrow() {
    arrowImage->Owner().SetActive(true);
    distanceWithArrow_Text->Owner().SetActive(true);
    destinatonImage->Owner().SetActive(false);
    Vector3 p = playerCamera->InverseTransformPoint(targetDestination->Position());
    // Bearing from a point a little ahead of the camera, so a target just beside
    // the camera turns the arrow sideways rather than backwards.
    float a = std::atan2(p.x, p.z - kArrowReferenceAhead);
    arrow2D_Object->SetLocalRotation(Quaternion::Euler(0, kArrowYaw, a * kRadToDeg));
    distanceWithArrow_Text->text = MetresText(totalDistance);
}

void IntelligentDistanceCalculator::ShowMarker(const Camera& camera, Vector3 viewport) {
    destinatonImage->Owner().SetActive(true);
    arrowImage->Owner().SetActive(false);
    // Right at the bay the figure would only cover it.
    distanceOnDestination_Text->text =
        totalDistance < kBlankTextBelow ? " " : MetresText(totalDistance);
    distanceWithArrow_Text->Owner().SetActive(false);
    destinationPosition = camera.ViewportToScreenPoint(viewport);
    // A UI object's world position is in screen pixels.
    destinatonImage->Owner().SetPosition(
        {destinationPosition.x, destinationPosition.y + kMarkerLiftPixels, 0});
}

}  // namespace curbside
