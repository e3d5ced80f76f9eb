/*
 * Fills a TypeRegistry with the platform's own enums, records and components, which lets content
 * files name these types and set their fields. RegisterPlatformTypes is the entry point: it hands
 * the same registry to one helper per subject, with the camera rig and input helpers defined in
 * their own files. A helper adds a type by name, then chains Field calls on the builder it gets
 * back, so a field belongs to the type that opened its chain. How a field is stored follows from
 * its C++ type, and an unsupported type fails to compile.
 */
#include "platform/registry/PlatformTypes.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/nav/NavMesh.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Render.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace tb {

namespace {

// Tween curves.
void RegisterEaseTypes(TypeRegistry& reg) {
// The macro takes the text name from the enumerator: TB_EASE(InSine) becomes {"InSine",
// Ease::InSine}. The two cannot drift apart, but renaming an enumerator also renames the value in
// content files, where enums are written by name.
#define TB_EASE(name) {#name, Ease::name}
    reg.Enum<Ease>("Ease",
                   {TB_EASE(Linear),       TB_EASE(InSine),     TB_EASE(OutSine),    TB_EASE(InOutSine),
                    TB_EASE(InQuad),       TB_EASE(OutQuad),    TB_EASE(InOutQuad),  TB_EASE(InCubic),
                    TB_EASE(OutCubic),     TB_EASE(InOutCubic), TB_EASE(InQuart),    TB_EASE(OutQuart),
                    TB_EASE(InOutQuart),   TB_EASE(InQuint),    TB_EASE(OutQuint),   TB_EASE(InOutQuint),
                    TB_EASE(InExpo),       TB_EASE(OutExpo),    TB_EASE(InOutExpo),  TB_EASE(InCirc),
                    TB_EASE(OutCirc),      TB_EASE(InOutCirc),  TB_EASE(InElastic),  TB_EASE(OutElastic),
                    TB_EASE(InOutElastic), TB_EASE(InBack),     TB_EASE(OutBack),    TB_EASE(InOutBack),
                    TB_EASE(InBounce),     TB_EASE(OutBounce),  TB_EASE(InOutBounce)});
#undef TB_EASE
}

// The camera.
void RegisterCameraTypes(TypeRegistry& reg) {
    // The string is the name used in files and the member pointer is what the code uses, so a
    // member can be renamed without touching content while its string stays.
    reg.Component<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("aspectOverride", &Camera::aspectOverride);
}

// Colliders and bodies, 3D and 2D.
void RegisterPhysicsTypes(TypeRegistry& reg) {
    // isTrigger is declared once here and the 3D colliders below inherit it through
    // Base<Collider>. FindField also looks through the bases, so isTrigger is found on a
    // BoxCollider without being repeated there.
    reg.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger);
    // Base stores a static_cast from BoxCollider to Collider, because the base part need not start
    // at the same address. A base field's accessor expects a Collider, so it must be given the
    // pointer after this cast, as OwnerOf provides.
    reg.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("size", &BoxCollider::size)
        .Field("center", &BoxCollider::center);
    reg.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius)
        .Field("center", &SphereCollider::center);
    reg.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Field("center", &CapsuleCollider::center);
    reg.Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("size", &MeshCollider::size)
        .Field("center", &MeshCollider::center);
    reg.Component<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("constraints", &Rigidbody::constraints)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity);
    reg.Component<Rigidbody2D>("Rigidbody2D")
        .Field("isKinematic", &Rigidbody2D::isKinematic)
        .Field("gravityScale", &Rigidbody2D::gravityScale);
    // The 2D colliders have a root of their own: Collider2D is not linked to Collider, so it
    // registers its own isTrigger.
    reg.Component<Collider2D>("Collider2D")
        .Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset);
    // Three fields in all: ForEachField gives isTrigger and offset from the base first, then size.
    reg.Component<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size);
}

// Materials, renderers, meshes and lights.
void RegisterRenderTypes(TypeRegistry& reg) {
    // Material is a record, so content writes it in place. A Material* field would not compile:
    // pointer fields must point to asset types, and Record refuses types derived from tb::Asset.
    reg.Record<Material>("Material").Field("name", &Material::name).Field("color", &Material::color);
    // The five renderer types below inherit these two fields. CheckComplete would report their
    // base as a gap if this entry were removed.
    reg.Component<Renderer>("Renderer")
        .Field("materials", &Renderer::materials)
        .Field("castShadows", &Renderer::castShadows);
    // Adds no fields but still needs its own entry, as does SkinnedMeshRenderer. TypeOf looks up
    // the exact dynamic class, so without it a MeshRenderer would count as unregistered, not as a
    // Renderer, and content could not create one by name.
    reg.Component<MeshRenderer>("MeshRenderer").Base<Renderer>();
    reg.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer").Base<Renderer>();
    reg.Component<TrailRenderer>("TrailRenderer").Base<Renderer>().Field("time", &TrailRenderer::time);
    reg.Component<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("size", &SpriteRenderer::size);
    reg.Component<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("width", &LineRenderer::width);
    reg.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    reg.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadowStrength", &Light::shadowStrength);
}

// Sound sources.
void RegisterAudioTypes(TypeRegistry& reg) {
    // If clip is held by pointer, it has to point to an asset type, and files then give it as a
    // resource path or null.
    reg.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

// Particle systems and their settings.
void RegisterParticleTypes(TypeRegistry& reg) {
    reg.Enum<ParticleSpace>("ParticleSpace",
                            {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
    reg.Enum<ParticleBlend>("ParticleBlend",
                            {{"Alpha", ParticleBlend::Alpha}, {"Additive", ParticleBlend::Additive}});
    // In a vector of bursts, resize clears the list before growing it, so every entry starts from
    // ParticleBurst's defaults: taking a list of three to two gives two fresh bursts, not the
    // first two old ones.
    reg.Record<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    reg.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("blend", &ParticleSystem::blend)
        .Field("texture", &ParticleSystem::texture);
}

// Animators.
void RegisterAnimationTypes(TypeRegistry& reg) {
    reg.Component<Animator>("Animator").Field("speed", &Animator::speed);
}

// Agents, obstacles, sources and the surface of the navigation mesh.
void RegisterNavigationTypes(TypeRegistry& reg) {
    // The accessors return the address of the member itself, so a value written through reflection
    // lands there directly and no setter of NavMeshAgent runs.
    reg.Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped);
    reg.Component<NavMeshObstacle>("NavMeshObstacle")
        .Field("size", &NavMeshObstacle::size)
        .Field("carve", &NavMeshObstacle::carve);
    reg.Component<NavMeshSource>("NavMeshSource").Field("walkable", &NavMeshSource::walkable);
    // agentRadius and agentHeight are separate from the radius and height of NavMeshAgent. The
    // registry makes no link between them, so content sets each on its own.
    reg.Component<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("agentSlope", &NavMeshSurface::agentSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("maxAgents", &NavMeshSurface::maxAgents);
}

// Video players.
void RegisterVideoTypes(TypeRegistry& reg) {
    // Content can create a component only when its class is default-constructible and not
    // abstract; otherwise the entry still serves for lookup and fields.
    reg.Component<VideoPlayer>("VideoPlayer")
        .Field("clip", &VideoPlayer::clip)
        .Field("isLooping", &VideoPlayer::isLooping);
}

// The canvas and its widgets; a button's onClick holds bound actions, so those come first.
void RegisterUiTypes(TypeRegistry& reg) {
    // A field remembers the C++ type of an enum, not its registry entry, so what matters is that
    // the enum is registered by the time CheckComplete runs.
    reg.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                        {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                        {"WorldSpace", RenderMode::WorldSpace}});
    // worldCamera cannot be a plain Camera*: Field refuses pointers to anything but assets, and
    // links to scene components go through Ref<C>.
    reg.Component<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    reg.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    reg.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    reg.Component<Image>("Image")
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("cornerRadius", &Image::cornerRadius);
    reg.Component<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    reg.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                        {"UpperCenter", TextAnchor::UpperCenter},
                                        {"UpperRight", TextAnchor::UpperRight},
                                        {"MiddleLeft", TextAnchor::MiddleLeft},
                                        {"MiddleCenter", TextAnchor::MiddleCenter},
                                        {"MiddleRight", TextAnchor::MiddleRight},
                                        {"LowerLeft", TextAnchor::LowerLeft},
                                        {"LowerCenter", TextAnchor::LowerCenter},
                                        {"LowerRight", TextAnchor::LowerRight}});
    reg.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("alignment", &Text::alignment);
    RegisterBoundAction(reg);
    // Files call this field onClick while the member is onClickActions. The string is what content
    // depends on: change it and FindField no longer knows the onClick key of existing files.
    reg.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClickActions);
}

}  // namespace

// A type that is already registered is left as it is: Enum returns early and a builder without a
// TypeInfo ignores its Field and Base calls, so these do not add a field twice. CheckComplete is
// worth running once all types are in, since it lists enums, records and bases that are used but
// not registered.
void RegisterPlatformTypes(TypeRegistry& reg) {
    // In this order: a kind's base is named before the kind, and the names keep their order.
    RegisterEaseTypes(reg);
    RegisterCameraRigTypes(reg);
    RegisterInputTypes(reg);
    RegisterCameraTypes(reg);
    RegisterPhysicsTypes(reg);
    RegisterRenderTypes(reg);
    RegisterAudioTypes(reg);
    RegisterParticleTypes(reg);
    RegisterAnimationTypes(reg);
    RegisterNavigationTypes(reg);
    RegisterVideoTypes(reg);
    RegisterUiTypes(reg);
}

}  // namespace tb
