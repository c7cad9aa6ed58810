#include "platform/render_components.h"

#include <algorithm>

#include "engine/world.h"

namespace curbside {
namespace {
// A world's enabled meshes, and a count that moves whenever its static ones change.
struct EnabledMeshList {
    std::vector<MeshRenderer*> meshes;
    unsigned staticVersion = 0;
};

// The few lights, environments and shadow casters of a world, in enable order.
template <class T>
struct EnabledList {
    std::vector<T*> list;
};
template <class T>
std::vector<T*>& EnabledOf(World& world) {
    return world.Local<EnabledList<T>>().list;
}
template <class T>
void AddEnabled(World& world, T* t) {
    auto& list = EnabledOf<T>(world);
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}
template <class T>
void RemoveEnabled(World& world, T* t) {
    std::erase(EnabledOf<T>(world), t);
}
template <class T>
T* FirstEnabled() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    auto& list = EnabledOf<T>(*world);
    return list.empty() ? nullptr : list.front();
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() {
    return World::Current().Local<EnabledMeshList>().meshes;
}
unsigned MeshRenderer::StaticVersion() {
    return World::Current().Local<EnabledMeshList>().staticVersion;
}

void MeshRenderer::OnEnable() {
    if (enabledIndex_ >= 0) return;
    auto& enabled = OwnWorld().Local<EnabledMeshList>();
    enabledIndex_ = static_cast<int>(enabled.meshes.size());
    enabled.meshes.push_back(this);
    if (isStatic) ++enabled.staticVersion;
}

void MeshRenderer::OnDisable() {
    if (enabledIndex_ < 0) return;
    auto& enabled = OwnWorld().Local<EnabledMeshList>();
    auto& list = enabled.meshes;
    // Order among dynamic meshes doesn't matter to the picture; removal stays O(1).
    MeshRenderer* last = list.back();
    list[enabledIndex_] = last;
    last->enabledIndex_ = enabledIndex_;
    list.pop_back();
    enabledIndex_ = -1;
    if (isStatic) ++enabled.staticVersion;
}

// A world torn down without hooks destroys enabled meshes directly.
MeshRenderer::~MeshRenderer() {
    OnDisable();
}

const std::vector<ShadowCaster*>& ShadowCaster::AllEnabled() {
    return EnabledOf<ShadowCaster>(World::Current());
}
void ShadowCaster::OnEnable() {
    AddEnabled(OwnWorld(), this);
}
void ShadowCaster::OnDisable() {
    RemoveEnabled(OwnWorld(), this);
}
ShadowCaster::~ShadowCaster() {
    RemoveEnabled(OwnWorld(), this);
}

DirectionalLight* DirectionalLight::Active() {
    return FirstEnabled<DirectionalLight>();
}
void DirectionalLight::OnEnable() {
    AddEnabled(OwnWorld(), this);
}
void DirectionalLight::OnDisable() {
    RemoveEnabled(OwnWorld(), this);
}
DirectionalLight::~DirectionalLight() {
    RemoveEnabled(OwnWorld(), this);
}

EnvironmentSettings* EnvironmentSettings::Active() {
    return FirstEnabled<EnvironmentSettings>();
}
void EnvironmentSettings::OnEnable() {
    AddEnabled(OwnWorld(), this);
}
void EnvironmentSettings::OnDisable() {
    RemoveEnabled(OwnWorld(), this);
}
EnvironmentSettings::~EnvironmentSettings() {
    RemoveEnabled(OwnWorld(), this);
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
