/*
 * Binds each component accessor to its own cache slot, here where the includes supply the full
 * types that the header mostly forward-declares. A call first tries the slot and searches the game
 * object only if the slot reads empty, then stores the result. Callers must be ready for null.
 */
#include "template/Core/BaseMono.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

namespace Template {

tb::Transform* BaseMono::Transform() {
    return Cached(_transform);
}
tb::RectTransform* BaseMono::RectTransform() {
    return Cached(_rectTransform);
}
tb::VideoPlayer* BaseMono::VideoPlayer() {
    return Cached(_videoPlayer);
}
// The object's own light is preferred, then the children in order. Once a child's light is cached
// it keeps being returned while it exists, even if the object later gains a light of its own.
tb::Light* BaseMono::Light() {
    return CachedSelfOrChild(_light);
}
tb::Animator* BaseMono::Animator() {
    return CachedSelfOrChild(_animator);
}
tb::Rigidbody* BaseMono::Rigidbody() {
    return Cached(_rigidbody);
}
tb::Rigidbody2D* BaseMono::Rigidbody2D() {
    return Cached(_rigidbody2D);
}
// Has a slot separate from those of the narrower collider accessors below, so a hit here does not
// fill theirs and each does its own first search.
tb::Collider* BaseMono::Collider() {
    return Cached(_collider);
}
tb::Collider2D* BaseMono::Collider2D() {
    return Cached(_collider2D);
}
tb::BoxCollider* BaseMono::BoxCollider() {
    return Cached(_boxCollider);
}
tb::SphereCollider* BaseMono::SphereCollider() {
    return Cached(_sphereCollider);
}
tb::CapsuleCollider* BaseMono::CapsuleCollider() {
    return Cached(_capsuleCollider);
}
tb::MeshCollider* BaseMono::MeshCollider() {
    return Cached(_meshCollider);
}
tb::BoxCollider2D* BaseMono::BoxCollider2D() {
    return Cached(_boxCollider2D);
}
tb::Renderer* BaseMono::Renderer() {
    return Cached(_renderer);
}
tb::MeshRenderer* BaseMono::MeshRenderer() {
    return Cached(_meshRenderer);
}
tb::SpriteRenderer* BaseMono::SpriteRenderer() {
    return Cached(_spriteRenderer);
}
tb::SkinnedMeshRenderer* BaseMono::SkinnedMeshRenderer() {
    return Cached(_skinnedMeshRenderer);
}
tb::TrailRenderer* BaseMono::TrailRenderer() {
    return Cached(_trailRenderer);
}
tb::MeshFilter* BaseMono::MeshFilter() {
    return Cached(_meshFilter);
}
tb::Camera* BaseMono::Camera() {
    return Cached(_camera);
}
tb::AudioSource* BaseMono::AudioSource() {
    return Cached(_audioSource);
}
tb::Image* BaseMono::Image() {
    return Cached(_image);
}
tb::NavMeshAgent* BaseMono::NavMeshAgent() {
    return Cached(_navMeshAgent);
}
// As with the other accessors, a missing component is searched for again on every call, so polling
// for one that is absent never gets the benefit of the cache.
tb::NavMeshObstacle* BaseMono::NavMeshObstacle() {
    return Cached(_navMeshObstacle);
}

}  // namespace Template
