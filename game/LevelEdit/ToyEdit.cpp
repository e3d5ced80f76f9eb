/*
 * Changes the parts and colour of a toy being built, and tallies by colour what toys lack and what
 * a trail brings. No list of parts is kept: each method walks the hierarchy afresh, so an edit
 * shows up in the next count. CreatePart and SetColor search for parts below the ToyEdit's own
 * object, while Clear, RemovePart and MissingPartCount search below the toy's. A new part
 * therefore lowers the count only when partHolder lies under the toy.
 */
#include "game/LevelEdit/ToyEdit.h"

#include <string>
#include <vector>

#include "game/ToyModule/ToyParts/ToyPartType.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {

ToyPart* ToyEdit::CreatePart(ToyPartType type) {
    std::vector<ToyPart*> parts;
    GetGameObject().GetComponentsInChildren(parts);
    for (ToyPart* part : parts)
        if (part->toyPartType == type) return nullptr;

    tb::Prefab* prefab = partStorage ? partStorage->GetPart(type) : nullptr;
    Toy* target = toy.Get();
    ConnectionComponent* connection = target ? target->connectionComponent.Get() : nullptr;
    tb::Transform* point = connection ? connection->GetConnectionPoint(type) : nullptr;
    tb::Transform* holder = partHolder.Get();
    const char* missing = !prefab   ? "partStorage has no template of that type"
                          : !holder ? "partHolder is not set"
                          : !point  ? "the toy has no connection point of that type"
                                    : nullptr;
    // The first gap found is the one reported, in the order template, holder, point. An unset toy
    // or connection component also leaves the point null, so it is reported as a missing point.
    if (missing) {
        tb::LogError("'" + GetName() + "': cannot add a " + ToyPartName(type) + ": " + missing);
        return nullptr;
    }
    _point = point;
    tb::GameObject* made = tb::Instantiate(*prefab, holder);
    if (!made) return nullptr;
    // Local values are copied across parents, so the part lands exactly on the point only while
    // partHolder and the point's parent have the same world transform.
    made->GetTransform().SetLocalPosition(point->LocalPosition());
    made->GetTransform().SetLocalRotation(point->LocalRotation());
    return made->GetComponent<ToyPart>();
}

void ToyEdit::Clear() {
    Toy* target = toy.Get();
    if (!target) return;
    std::vector<ToyPart*> parts;
    target->GetGameObject().GetComponentsInChildren(parts, true);
    // References are gathered before anything is destroyed, because destroying one part's object
    // also takes any part nested below it; that one's reference then yields null and is skipped.
    std::vector<tb::ObjectRef> objects;
    objects.reserve(parts.size());
    for (ToyPart* part : parts) objects.emplace_back(&part->GetGameObject());
    for (const tb::ObjectRef& ref : objects)
        if (tb::GameObject* o = ref.Get()) o->GetEngine().DestroyImmediate(o);
}

// The object stays in the hierarchy, so Clear and SetColor, which include inactive parts, still
// reach it, while CreatePart and MissingPartCount no longer see it.
void ToyEdit::RemovePart(ToyPartType type) {
    Toy* target = toy.Get();
    if (!target) return;
    std::vector<ToyPart*> parts;
    target->GetGameObject().GetComponentsInChildren(parts);
    for (ToyPart* part : parts)
        if (part->toyPartType == type) part->GetGameObject().SetActive(false);
}

void ToyEdit::SetColor(Template::ColorType colorType) {
    if (Toy* target = toy.Get())
        if (Template::ColorComponent* color = target->colorComponent.Get()) color->SetColor(colorType);
    std::vector<ToyPart*> parts;
    GetGameObject().GetComponentsInChildren(parts, true);
    for (ToyPart* part : parts)
        if (Template::ColorComponent* color = part->colorComponent.Get()) color->SetColor(colorType);
}

// Counts parts, not distinct types: three active parts give 2, and six give -1, which both users
// in MissingPartCounter pass over.
int ToyEdit::MissingPartCount() const {
    const Toy* target = toy.Get();
    if (!target) return 0;
    std::vector<ToyPart*> parts;
    target->GetGameObject().GetComponentsInChildren(parts);
    return PART_TYPE_COUNT - static_cast<int>(parts.size());
}

// Red is also the answer without a toy or colour component, so a toy lacking the component has its
// missing parts tallied under Red.
Template::ColorType ToyEdit::ToyColor() const {
    const Toy* target = toy.Get();
    const Template::ColorComponent* color = target ? target->colorComponent.Get() : nullptr;
    return color ? color->CurrentColorEditMode() : Template::ColorType::Red;
}

// Two red toys lacking 2 and 1 parts give Red 3; a colour with nothing missing gets no entry, as
// in TrailPartCounter::Count, so the two maps can be compared directly.
std::map<Template::ColorType, int> MissingPartCounter::Count() const {
    std::map<Template::ColorType, int> counts;
    std::vector<ToyEdit*> edits;
    GetGameObject().GetComponentsInChildren(edits);
    for (const ToyEdit* edit : edits)
        if (const int missing = edit->MissingPartCount(); missing > 0) counts[edit->ToyColor()] += missing;
    return counts;
}

void MissingPartCounter::RunApply() {
    std::vector<ToyEdit*> edits;
    GetGameObject().GetComponentsInChildren(edits);
    for (const ToyEdit* edit : edits)
        for (int i = 0; i < edit->MissingPartCount(); ++i) tb::Log(Template::ColorName(edit->ToyColor()));
}

std::map<Template::ColorType, int> TrailPartCounter::Count() const {
    std::map<Template::ColorType, int> counts;
    if (const BoxTrail* trail = boxTrail.Get())
        for (const Template::GenerationGroup& group : trail->objectTrailData.generationGroups)
            if (group.CountWithColor > 0) counts[group.ColorType] += group.CountWithColor;
    return counts;
}

// Unlike Count, which returns an empty map without a trail, this logs an error, so an unset
// reference is not mistaken for an empty conveyor.
void TrailPartCounter::RunApply() {
    const BoxTrail* trail = boxTrail.Get();
    if (!trail) {
        tb::LogError("'" + GetName() + "': boxTrail is not set");
        return;
    }
    for (const Template::GenerationGroup& group : trail->objectTrailData.generationGroups)
        for (int i = 0; i < group.CountWithColor; ++i) tb::Log(Template::ColorName(group.ColorType));
}

}  // namespace Toybelt
