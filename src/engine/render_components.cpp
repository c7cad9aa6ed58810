#include "platform/render_components.h"

#include <algorithm>

namespace curbside {
namespace {
std::vector<MeshRenderer*>& EnabledMeshes() {
    static std::vector<MeshRenderer*> list;
    return list;
}
unsigned staticVersion = 0;

// The few lights, environments and shadow casters of a scene, in enable order.
template <class T>
std::vector<T*>& EnabledOf() {
    static std::vector<T*> list;
    return list;
}
template <class T>
void AddEnabled(T* t) {
    auto& list = EnabledOf<T>();
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}
template <class T>
void RemoveEnabled(T* t) {
    std::erase(EnabledOf<T>(), t);
}
template <class T>
T* FirstEnabled() {
    auto& list = EnabledOf<T>();
    return list.empty() ? nullptr : list.front();
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() {
    return EnabledMeshes();
}
unsigned MeshRenderer::StaticVersion() {
    return staticVersion;
}

void MeshRenderer::OnEnable() {
    if (enabledIndex_ >= 0) return;
    auto& list = EnabledMeshes();
    enabledIndex_ = static_cast<int>(list.size());
    list.push_back(this);
    if (isStatic) ++staticVersion;
}

void MeshRenderer::OnDisable() {
    if (enabledIndex_ < 0) return;
    auto& list = EnabledMeshes();
    // Order among dynamic meshes doesn't matter to the picture; removal stays O(1).
    MeshRenderer* last = list.back();
    list[enabledIndex_] = last;
    last->enabledIndex_ = enabledIndex_;
    list.pop_back();
    enabledIndex_ = -1;
    if (isStatic) ++staticVersion;
}

// A world torn down without hooks destroys enabled meshes directly.
MeshRenderer::~MeshRenderer() {
    OnDisable();
}

const std::vector<ShadowCaster*>& ShadowCaster::AllEnabled() {
    return EnabledOf<ShadowCaster>();
}
void ShadowCaster::OnEnable() {
    AddEnabled(this);
}
void ShadowCaster::OnDisable() {
    RemoveEnabled(this);
}
ShadowCaster::~ShadowCaster() {
    RemoveEnabled(this);
}

DirectionalLight* DirectionalLight::Active() {
    return FirstEnabled<DirectionalLight>();
}
void DirectionalLight::OnEnable() {
    AddEnabled(this);
}
void DirectionalLight::OnDisable() {
    RemoveEnabled(this);
}
DirectionalLight::~DirectionalLight() {
    RemoveEnabled(this);
}

EnvironmentSettings* EnvironmentSettings::Active() {
    return FirstEnabled<EnvironmentSettings>();
}
void EnvironmentSettings::OnEnable() {
    AddEnabled(this);
}
void EnvironmentSettings::OnDisable() {
    RemoveEnabled(this);
}
EnvironmentSettings::~EnvironmentSettings() {
    RemoveEnabled(this);
}

bool detail::LinkRenderTypes() {
    return true;
}

CURBSIDE_DESCRIBE_RECORD(Material, t) {
    t.Field("color", &Material::color);
    t.Field("texture", &Material::texture);
    t.Field("textureScale", &Material::textureScale);
    t.Field("shading", &Material::shading);
    t.Field("unlit", &Material::unlit);
}

CURBSIDE_DESCRIBE(MeshRenderer, t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("size", &MeshRenderer::size);
    t.Field("center", &MeshRenderer::center);
    t.Field("segments", &MeshRenderer::segments);
    t.Field("bevel", &MeshRenderer::bevel);
    t.Field("topScale", &MeshRenderer::topScale);
    t.Field("topShift", &MeshRenderer::topShift);
    t.Field("material", &MeshRenderer::material);
    t.Field("static", &MeshRenderer::isStatic);
    t.Field("mapOnly", &MeshRenderer::mapOnly);
}

CURBSIDE_DESCRIBE(ShadowCaster, t) {
    t.Field("groundOffset", &ShadowCaster::groundOffset);
}

CURBSIDE_DESCRIBE(DirectionalLight, t) {
    t.Field("color", &DirectionalLight::color);
    t.Field("intensity", &DirectionalLight::intensity);
}

CURBSIDE_DESCRIBE(EnvironmentSettings, t) {
    t.Field("ambientColor", &EnvironmentSettings::ambientColor);
    t.Field("fog", &EnvironmentSettings::fog);
    t.Field("fogColor", &EnvironmentSettings::fogColor);
    t.Field("fogStart", &EnvironmentSettings::fogStart);
    t.Field("fogEnd", &EnvironmentSettings::fogEnd);
    t.Field("sky", &EnvironmentSettings::sky);
    t.Field("skyTopColor", &EnvironmentSettings::skyTopColor);
    t.Field("skyHorizonColor", &EnvironmentSettings::skyHorizonColor);
    t.Field("groundColor", &EnvironmentSettings::groundColor);
}

}  // namespace curbside
