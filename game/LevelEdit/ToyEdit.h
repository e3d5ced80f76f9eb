#pragma once
// Level editing. ToyEdit, placed on a toy being built, adds the parts the designer asks for (each
// at its connection point, from the part templates of a ToyPartStorage), removes them all, and
// colours the toy and its parts. The two counters print, colour by colour, what a level's toys
// lack (MissingPartCounter, over the ToyEdits below it) and what its conveyor brings
// (TrailPartCounter); comparing them shows whether the conveyor brings exactly what the toys need.
// The level tools (`toybelt level check`) and the edit mode use them; the running game never does.
#include <map>
#include <optional>

#include "game/PartBoxModule/BoxTrail.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/EditorComponents/EditorApplyReset.h"

namespace Toybelt {

class ToyEdit : public Template::BaseMono {
public:
    static constexpr int PART_TYPE_COUNT = 5;

    ToyPartStorage* partStorage = nullptr;  // templates of the five part types
    tb::Ref<Toy> toy;                       // the toy being edited
    tb::Ref<tb::Transform> partHolder;      // parent of the parts made here

    // Each makes the part of that type unless one is there already (see CreatePart).
    void AddHead() { CreatePart(ToyPartType::Head); }
    void AddLeftArm() { CreatePart(ToyPartType::LeftArm); }
    void AddRightArm() { CreatePart(ToyPartType::RightArm); }
    void AddLeftLeg() { CreatePart(ToyPartType::LeftLeg); }
    void AddRightLeg() { CreatePart(ToyPartType::RightLeg); }
    // Nothing when an active part of `type` is among this object's children. Otherwise instantiates
    // the storage's template of `type` under partHolder and gives it the local position and rotation
    // of the toy's connection point of that type. Returns the new part; nullptr (with an error
    // naming what is missing) when there is no template, no holder or no such point.
    ToyPart* CreatePart(ToyPartType type);
    // Destroys at once every part among the toy's children.
    void Clear();
    // Deactivates the toy's active parts of `type`, as a level file takes a part away (so the
    // template's own part can come back).
    void RemovePart(ToyPartType type);
    // Colours the toy, then every part among this object's children.
    void SetColor(Template::ColorType colorType);
    // 5 minus the active parts among the toy's children.
    int MissingPartCount() const;
    // The toy's colour as the editor sees it: its colour component's first active variant.
    Template::ColorType ToyColor() const;

private:
    tb::Ref<tb::Transform> _point;  // the connection point used by the last creation
};

// Colour by colour, the parts the toys lack: every ToyEdit on this object and below counts its
// toy's missing parts. Apply prints the colour's name once per missing part.
class MissingPartCounter : public Template::EditorApplyReset {
public:
    std::map<Template::ColorType, int> Count() const;

protected:
    void RunApply() override;
    void RunReset() override {}
};

// Colour by colour, the boxes the trail's generation groups will bring (before the trail starts;
// random generation consumes the groups). Apply prints the colour's name once per box.
class TrailPartCounter : public Template::EditorApplyReset {
public:
    tb::Ref<BoxTrail> boxTrail;

    std::map<Template::ColorType, int> Count() const;

protected:
    void RunApply() override;
    void RunReset() override {}
};

}  // namespace Toybelt
