#pragma once
// BaseMono: the component base of the game. Each accessor finds a sibling component of one kind
// and caches it in a handle slot; a lookup that finds nothing is repeated on the next access, and
// a destroyed component reads as missing, so the slot never needs invalidating.
// Light and Animator fall back to the first direct child that has one (grandchildren are not searched).
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace tb {
class RectTransform;
class VideoPlayer;
class Light;
class Animator;
class Rigidbody;
class Rigidbody2D;
class Collider;
class Collider2D;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class MeshCollider;
class BoxCollider2D;
class Renderer;
class MeshRenderer;
class SpriteRenderer;
class SkinnedMeshRenderer;
class TrailRenderer;
class MeshFilter;
class Camera;
class AudioSource;
class Image;
class NavMeshAgent;
class NavMeshObstacle;
}  // namespace tb

namespace Template {

class BaseMono : public tb::Component {
public:
    tb::Transform* Transform();
    tb::RectTransform* RectTransform();
    tb::VideoPlayer* VideoPlayer();
    tb::Light* Light();
    tb::Animator* Animator();
    tb::Rigidbody* Rigidbody();
    tb::Rigidbody2D* Rigidbody2D();
    tb::Collider* Collider();
    tb::Collider2D* Collider2D();
    tb::BoxCollider* BoxCollider();
    tb::SphereCollider* SphereCollider();
    tb::CapsuleCollider* CapsuleCollider();
    tb::MeshCollider* MeshCollider();
    tb::BoxCollider2D* BoxCollider2D();
    tb::Renderer* Renderer();
    tb::MeshRenderer* MeshRenderer();
    tb::SpriteRenderer* SpriteRenderer();
    tb::SkinnedMeshRenderer* SkinnedMeshRenderer();
    tb::TrailRenderer* TrailRenderer();
    tb::MeshFilter* MeshFilter();
    tb::Camera* Camera();
    tb::AudioSource* AudioSource();
    tb::Image* Image();
    tb::NavMeshAgent* NavMeshAgent();
    tb::NavMeshObstacle* NavMeshObstacle();

protected:
    // The cached-lookup rule, for accessors of derived kinds too.
    template <class T>
    T* Cached(tb::Ref<T>& slot) {
        if (T* hit = slot.Get()) return hit;
        T* found = GetGameObject().GetComponent<T>();
        slot = found;
        return found;
    }
    template <class T>
    T* CachedSelfOrChild(tb::Ref<T>& slot) {
        if (T* hit = slot.Get()) return hit;
        T* found = GetGameObject().GetComponent<T>();
        if (!found) {
            for (tb::Transform* child : GetTransform().Children())
                if ((found = child->GetGameObject().GetComponent<T>())) break;
        }
        slot = found;
        return found;
    }

private:
    tb::Ref<tb::Transform> _transform;
    tb::Ref<tb::RectTransform> _rectTransform;
    tb::Ref<tb::VideoPlayer> _videoPlayer;
    tb::Ref<tb::Light> _light;
    tb::Ref<tb::Animator> _animator;
    tb::Ref<tb::Rigidbody> _rigidbody;
    tb::Ref<tb::Rigidbody2D> _rigidbody2D;
    tb::Ref<tb::Collider> _collider;
    tb::Ref<tb::Collider2D> _collider2D;
    tb::Ref<tb::BoxCollider> _boxCollider;
    tb::Ref<tb::SphereCollider> _sphereCollider;
    tb::Ref<tb::CapsuleCollider> _capsuleCollider;
    tb::Ref<tb::MeshCollider> _meshCollider;
    tb::Ref<tb::BoxCollider2D> _boxCollider2D;
    tb::Ref<tb::Renderer> _renderer;
    tb::Ref<tb::MeshRenderer> _meshRenderer;
    tb::Ref<tb::SpriteRenderer> _spriteRenderer;
    tb::Ref<tb::SkinnedMeshRenderer> _skinnedMeshRenderer;
    tb::Ref<tb::TrailRenderer> _trailRenderer;
    tb::Ref<tb::MeshFilter> _meshFilter;
    tb::Ref<tb::Camera> _camera;
    tb::Ref<tb::AudioSource> _audioSource;
    tb::Ref<tb::Image> _image;
    tb::Ref<tb::NavMeshAgent> _navMeshAgent;
    tb::Ref<tb::NavMeshObstacle> _navMeshObstacle;
};

}  // namespace Template
