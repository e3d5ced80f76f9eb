/*
 * Describes the currency, UI, tooltip and cut-out types to the registry, then makes button, text
 * and slider methods callable by name. Base classes are registered before the classes that build
 * on them: BaseUI before CoinUI and SourceUI, TextBase before Text_LevelCount, BaseButton before
 * the click and press buttons. Operations are added on the base class and go through
 * tb::Operations without reg. Taking pointers to private fields works only while the class names
 * this function its friend, so changing its name or signature means changing those declarations
 * too.
 */
#include "template/Registration/UITemplateTypes.h"

#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "template/Source/Source.h"
#include "template/Source/SourceManager.h"
#include "template/Sprite2D/CutOutMaskImage.h"
#include "template/Tooltip/ToolTip.h"
#include "template/UI/BaseUI.h"
#include "template/UI/Buttons/BaseButton.h"
#include "template/UI/ShowForSeconds.h"
#include "template/UI/SliderCustom.h"
#include "template/UI/Texts/TextBase.h"
#include "template/UI/UISettings.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Template {

void RegisterUITemplateTypes(tb::TypeRegistry& reg) {
    // Currency
    reg.Enum<SourceType>("SourceType", {{"Gold", SourceType::Gold}});
    // initialValue and currentValue are both registered, so the asset can carry a running amount
    // next to its starting amount.
    reg.Asset<Source>("Source")
        .Field("sourceType", &Source::sourceType)
        .Field("icon", &Source::icon)
        .Field("initialValue", &Source::initialValue)
        .Field("currentValue", &Source::currentValue);
    reg.Component<SourceManager>("SourceManager").Base<BaseMono>().Field("sources", &SourceManager::sources);
    reg.Component<BaseUI>("BaseUI").Base<BaseMono>();
    reg.Component<CoinUI>("CoinUI").Base<BaseUI>().Field("sourceAmount", &CoinUI::sourceAmount);
    // The underscored strings match the members _source, _txt and _applyEdit exactly and are part
    // of what content writes.
    reg.Component<SourceUI>("SourceUI")
        .Base<BaseUI>()
        .Field("icon", &SourceUI::icon)
        .Field("_source", &SourceUI::_source)
        .Field("_txt", &SourceUI::_txt)
        .Field("_applyEdit", &SourceUI::_applyEdit);

    // UI
    reg.Asset<UISettings>("UISettings").Field("addCoinSettings", &UISettings::addCoinSettings);
    reg.Component<ShowForSeconds>("ShowForSeconds")
        .Base<BaseMono>()
        .Field("seconds", &ShowForSeconds::seconds)
        .Field("popScale", &ShowForSeconds::popScale)
        .Field("popDuration", &ShowForSeconds::popDuration);
    // RegisterSceneLoadingTypes registers this same type and runs earlier in
    // RegisterTemplateTypes, and its note calls the repeat a no-op. A new field must therefore be
    // added in both places: added only here, it would be missing whenever that function ran first.
    reg.Component<SliderCustom>("SliderCustom").Field("fillImage", &SliderCustom::fillImage);
    // The content name is txt although the member is _txt, so the two cannot be assumed to match
    // when searching content for a field.
    reg.Component<TextBase>("TextBase").Field("txt", &TextBase::_txt);
    reg.Component<Text_LevelCount>("Text_LevelCount").Base<TextBase>();
    reg.Component<BaseButton>("BaseButton").Field("initDelay", &BaseButton::initDelay);
    reg.Component<BaseClickButton>("BaseClickButton").Base<BaseButton>();
    reg.Component<BasePressButton>("BasePressButton").Base<BaseButton>();
    // What controls set up in content may bind to (a platform Button's "onClick", for one).
    tb::Operations::Add<BaseButton>("EnableButton", &BaseButton::EnableButton);
    tb::Operations::Add<BaseButton>("DisableButton", &BaseButton::DisableButton);
    // Bound to a BaseButton, but the button itself is ignored: the wrapper passes only the object
    // argument on to FlowmoExtensions::OnButtonPressed, unchanged and without a null check.
    // OperationArgument::Object states which kind of argument the binding carries, and the wrapper
    // reads that same kind from a.object, so the two have to change together.
    tb::Operations::Add<BaseButton>("OnButtonPressed", tb::OperationArgument::Object,
                                    std::function<void(BaseButton&, const tb::OperationArguments&)>(
                                        [](BaseButton&, const tb::OperationArguments& a) {
                                            FlowmoExtensions::OnButtonPressed(a.object);
                                        }));
    tb::Operations::Add<TextBase>("SetText", &TextBase::SetText);
    tb::Operations::Add<SliderCustom>("SetFillAmount", &SliderCustom::SetFillAmount);

    // Tooltips and cut-outs
    reg.Component<ToolTip>("ToolTip")
        .Base<BaseMono>()
        .Field("canvasGroup", &ToolTip::canvasGroup)
        .Field("rectThis", &ToolTip::rectThis)
        .Field("rectBack", &ToolTip::rectBack)
        .Field("rectText", &ToolTip::rectText)
        .Field("txt", &ToolTip::txt);
    reg.Component<ToolTipOnHover>("ToolTipOnHover")
        .Field("message", &ToolTipOnHover::message)
        .Field("stayDuration", &ToolTipOnHover::stayDuration);
    reg.Component<TextToolTip>("TextToolTip")
        .Field("backgroundSpriteRenderer", &TextToolTip::backgroundSpriteRenderer)
        .Field("txt", &TextToolTip::txt)
        .Field("paddingX", &TextToolTip::paddingX)
        .Field("paddingY", &TextToolTip::paddingY);
    // Its base is a platform type that this function does not register, and it adds no fields of
    // its own.
    reg.Component<CutOutMaskImage>("CutOutMaskImage").Base<tb::Image>();
}

}  // namespace Template
