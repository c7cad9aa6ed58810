// Where UI objects are: the geometry behind RectTransform, shared by the UI
// system's hit tests and the renderer. Every canvas covers the screen with its
// origin at the bottom-left corner and ScaleFactor() pixels per unit. Each
// object below it has a rect in its own frame; its place in the parent's frame
// comes from its rect transform's anchors (not from a stale transform), so the
// results hold right after a screen resize, before any layout pass.
#pragma once

#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside::ui {

// The nearest canvas from the object up, the object included; nullptr if none.
Canvas* CanvasOf(const SceneObject& object);
// The object's rect in its own frame, in reference units.
Rect LocalRectOf(const SceneObject& object);
// Where a rect transform's anchors put its pivot in the parent's frame.
Vector2 AnchoredLocalPosition(const RectTransform& rect);
// From the object's frame to screen pixels.
Matrix4x4 LocalToScreen(const SceneObject& object);
// A screen point in the object's frame (the inverse of LocalToScreen in the
// screen's plane).
Vector2 ScreenToLocal(const SceneObject& object, Vector2 screen);
// The screen bounds of the object's rect, in pixels.
Rect ScreenBounds(const SceneObject& object);
// Puts a canvas's object at the screen origin with the canvas's scale.
void PlaceCanvas(Canvas& canvas);

}  // namespace curbside::ui
