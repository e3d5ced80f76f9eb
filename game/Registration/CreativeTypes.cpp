/*
 * Makes the ad scenes' components known by name, with the fields content may set, and adds named
 * operations that content can bind actions to. Fields go into the registry passed in, while
 * operations go through static calls on tb::Operations and so do not depend on that registry. The
 * strings are the names content uses: the compiler checks the member pointers but not the text, so
 * a renamed member can keep its old string and existing content stays valid.
 */
#include "game/Registration/CreativeTypes.h"

#include "game/Creative/AdManagers.h"
#include "game/Creative/CreativeCross.h"
#include "game/Creative/CreativeDirection.h"
#include "game/Creative/ToyTrail.h"
#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {

void RegisterCreativeTypes(tb::TypeRegistry& reg) {
    // The base is the template's ObjectTrail, not BaseMono as for most components here, so only
    // the fields ToyTrail adds are listed.
    reg.Component<ToyTrail>("ToyTrail")
        .Base<Template::ObjectTrail>()
        .Field("toyPrefab", &ToyTrail::toyPrefab)
        .Field("initialParts", &ToyTrail::initialParts)
        .Field("toyScale", &ToyTrail::toyScale);
    reg.Component<AdManager1>("AdManager1")
        .Base<Template::BaseMono>()
        .Field("toyRed", &AdManager1::toyRed)
        .Field("effectSparkle", &AdManager1::effectSparkle);
    reg.Component<AdManager2>("AdManager2")
        .Base<Template::BaseMono>()
        .Field("foreground1", &AdManager2::foreground1)
        .Field("foreground2", &AdManager2::foreground2)
        .Field("animatorTrail", &AdManager2::animatorTrail)
        .Field("animatorSlots", &AdManager2::animatorSlots)
        .Field("animatorPuzzle", &AdManager2::animatorPuzzle);
    reg.Component<AdManager4>("AdManager4")
        .Base<Template::BaseMono>()
        .Field("toyPrefab", &AdManager4::toyPrefab)
        .Field("pointTopLeft", &AdManager4::pointTopLeft)
        .Field("pointTopRight", &AdManager4::pointTopRight)
        .Field("pointBottomLeft", &AdManager4::pointBottomLeft)
        .Field("horizontalCount", &AdManager4::horizontalCount)
        .Field("verticalCount", &AdManager4::verticalCount)
        .Field("minStackSize", &AdManager4::minStackSize)
        .Field("maxStackSize", &AdManager4::maxStackSize)
        .Field("stackOffsetY", &AdManager4::stackOffsetY)
        .Field("partMin", &AdManager4::partMin)
        .Field("partMax", &AdManager4::partMax)
        .Field("excludedColors", &AdManager4::excludedColors);
    reg.Component<AdManager5>("AdManager5")
        .Base<Template::BaseMono>()
        .Field("toyHolder", &AdManager5::toyHolder)
        .Field("duration", &AdManager5::duration)
        .Field("ease", &AdManager5::ease)
        .Field("delayBetween", &AdManager5::delayBetween);
    // Adds no fields of its own. Its base Toy is registered by RegisterToyTypes, which
    // RegisterGameTypes runs before this function.
    reg.Component<ToyAD2>("ToyAD2").Base<Toy>();
    reg.Component<TestToyFull>("TestToyFull")
        .Base<Template::BaseMono>()
        .Field("graphicToyFull", &TestToyFull::graphicToyFull)
        .Field("colorType", &TestToyFull::colorType);
    reg.Component<CreativeCross>("CreativeCross")
        .Base<Template::BaseMono>()
        .Field("creativeHand", &CreativeCross::creativeHand)
        .Field("gfxMain", &CreativeCross::gfxMain)
        .Field("showTime", &CreativeCross::showTime)
        .Field("popTime", &CreativeCross::popTime);

    // CameraDrift and CreativeFinger name no base, unlike the other components here, so the fields
    // listed are all that this registration gives them.
    reg.Component<CameraDrift>("CameraDrift")
        .Field("sway", &CameraDrift::sway)
        .Field("bob", &CameraDrift::bob)
        .Field("period", &CameraDrift::period)
        .Field("push", &CameraDrift::push)
        .Field("pushTime", &CameraDrift::pushTime);
    // Registered as a record, a plain group of values with no scene object of its own, and ahead
    // of CreativeFinger, whose steps are set from content.
    reg.Record<FingerStep>("FingerStep")
        .Field("time", &FingerStep::time)
        .Field("target", &FingerStep::target)
        .Field("hold", &FingerStep::hold);
    reg.Component<CreativeFinger>("CreativeFinger")
        .Field("steps", &CreativeFinger::steps)
        .Field("glideTime", &CreativeFinger::glideTime)
        .Field("rest", &CreativeFinger::rest);

    // Each operation is added for a class together with a name, which is why three managers can
    // each have an Init. Renaming a string here breaks the actions bound to it, even though the
    // code still compiles.
    tb::Operations::Add<AdManager2>("StartShaking", &AdManager2::StartShaking);
    tb::Operations::Add<AdManager5>("ShowToys", &AdManager5::ShowToys);
    tb::Operations::Add<AdManager1>("Init", &AdManager1::Init);
    tb::Operations::Add<AdManager4>("Init", &AdManager4::Init);
    tb::Operations::Add<AdManager5>("Init", &AdManager5::Init);
    // Toy's fields are registered in RegisterToyTypes but its operations here, so a change to
    // Toy's bindable methods has to be made in this list.
    tb::Operations::Add<Toy>("EnableInput", &Toy::EnableInput);
    tb::Operations::Add<Toy>("DisableInput", &Toy::DisableInput);
    tb::Operations::Add<Toy>("ShakeAnimation", &Toy::ShakeAnimation);
}

}  // namespace Toybelt
