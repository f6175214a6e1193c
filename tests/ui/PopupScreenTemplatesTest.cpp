// The popups' content: every popup opens from its theme identifier on its layer with a clean log, fits the
// portrait screen and opens through the shipped catalogue; the widgets build in every look; unreadable content
// is refused with log lines.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "PopupTestWorld.h"
#include "gameplay/SkinModels.h"
#include "platform/assets/ContentFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayoutReader.h"
#include "ui/FlyMoneyUI.h"
#include "ui/ForceNotifyDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/NewSkinDialog.h"
#include "ui/NotifyDialog.h"
#include "ui/PopupLayouts.h"
#include "ui/RankHUD.h"
#include "ui/RankUpDialog.h"
#include "ui/UITheme.h"

namespace quorble::test {
namespace {

// Checks the popups as content: that each opens from its identifier, fits the screen, carries its
// parts and stays quiet in the log, and that faulty files lead to log lines and defaults. Popups
// are mostly begun with Start and looked up by identifier a moment later, because the push of a
// dialog such as NewSkinDialog completes only after it has closed. The later tests build the
// widgets through their Create methods and feed the object view reader with small JSON texts.
// Several tests clear the log first, so that the counts concern their own steps.
bool Inside(const qb::UIRect& inner, const qb::UIRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

TEST_F(PopupTest, EveryPopupOpensFromItsThemeIdentifierOnItsLayerWithACleanLog) {
    SkinModels::RegisterTemplates();
    LoadTables();
    const UITheme theme = UITheme::Load();
    const RankData& bronze = *DataTableManager::I()->RankConfig().GetRankByType(eRank::Bronze);
    const RankData& silver = *DataTableManager::I()->RankConfig().GetRankByType(eRank::Silver);
    const SkinData& skin = *DataTableManager::I()->SkinConfig().GetRecord(2);
    // One row per popup: its id in the theme, the layer it must open on and the parameters it
    // needs. The loading dialog takes none.
    const struct {
        eUIID id;
        eUILayer layer;
        std::optional<UIParameters> parameters;
    } screens[] = {
        {eUIID::LoadingDialog, eUILayer::AlwaysOnTop, std::nullopt},
        {eUIID::NotifyDialog, eUILayer::Popup, UIParameters{std::string("Hello")}},
        {eUIID::RankUpDialog, eUILayer::Popup, UIParameters{bronze, silver}},
        {eUIID::NewSkinDialog, eUILayer::Popup, UIParameters{skin}},
    };
    // Drops what registering and loading the tables has logged, so the checks at the end judge the
    // openings alone.
    world.log.Clear();
    const qb::UIRect screen{{0, 0}, CanvasManager::UICanvas()->PixelSize()};
    for (const auto& s : screens) {
        // The identifier comes from the theme and not from a literal, so a theme entry that names
        // no registered screen fails here.
        const std::string identifier = theme.GetUIPrefab(s.id);
        SCOPED_TRACE(identifier);
        qb::Task<qb::Ref<BaseUIComp>> push = Start(identifier, s.parameters);
        world.StepSeconds(0.1f);
        BaseUIComp* opened = CanvasManager::IsSpecificUIShown(identifier);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->UILayer(), s.layer);
        EXPECT_TRUE(opened->IsUnique());
        qb::GameObject* panel = qb::UILayoutReader::FindPath(opened->gameObject(), "Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Inside(qb::RectTransform::Of(*panel)->ScreenRect(), screen)) << "fits the portrait screen";
        // Closed early, without waiting for the push, so the popups do not pile up and each is
        // measured alone.
        opened->Pop();
    }
    // Goes line by line so that a failure prints the text of the warning.
    for (const auto& line : world.log.Lines()) EXPECT_NE(line.level, qb::LogLevel::Warning) << line.text;
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(PopupTest, TheShippedCatalogueOpensThePopups) {
    SkinModels::RegisterTemplates();
    LoadTables();
    CanvasManager::SetTemplateSource(nullptr);  // the asset front, as the game loads them
    const RankConfig& ranks = DataTableManager::I()->RankConfig();
    EXPECT_NE(Push<LoadingDialog>("LoadingDialog"), nullptr);
    EXPECT_NE(Push<NotifyDialog>("NotifyDialog", UIParameters{std::string("Hello")}), nullptr);
    qb::Task<qb::Ref<BaseUIComp>> rankUp =
        Start("RankUpDialog", UIParameters{*ranks.GetRankByType(eRank::Gold), *ranks.GetRankByType(eRank::Gold1)});
    // This push and the one above are merely started; their dialogs are looked up while they still
    // show.
    qb::Task<qb::Ref<BaseUIComp>> newSkin =
        Start("NewSkinDialog", UIParameters{*DataTableManager::I()->SkinConfig().GetRecord(5)});
    world.StepSeconds(0.2f);
    EXPECT_NE(dynamic_cast<RankUpDialog*>(CanvasManager::IsSpecificUIShown("RankUpDialog")), nullptr);
    EXPECT_NE(dynamic_cast<NewSkinDialog*>(CanvasManager::IsSpecificUIShown("NewSkinDialog")), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(PopupTest, TheRankChangeClipCallsPlaySound) {
    LoadTables();
    const RankConfig& ranks = DataTableManager::I()->RankConfig();
    qb::Task<qb::Ref<BaseUIComp>> push =
        Start("RankUpDialog", UIParameters{*ranks.GetRankByType(eRank::Gold), *ranks.GetRankByType(eRank::Gold1)});
    world.StepSeconds(0.1f);
    auto* dialog = dynamic_cast<RankUpDialog*>(CanvasManager::IsSpecificUIShown("RankUpDialog"));
    ASSERT_NE(dialog, nullptr);
    const qb::AnimatorController* controller = dialog->animator->Controller();
    ASSERT_NE(controller, nullptr);
    // The state is looked up by the hash of its name; a negative index means that the controller
    // has no such state.
    int state = controller->FindState(qb::Animator::StringToHash(RankUpDialog::ShowState));
    ASSERT_GE(state, 0);
    const auto& events = controller->States()[static_cast<std::size_t>(state)].events;
    ASSERT_EQ(events.size(), 1u);
    // The clip calls its function by name, so this ties the content file to the constant in the
    // code.
    EXPECT_EQ(events[0].function, RankUpDialog::PlaySoundEvent);
    // Lets the clip run past its event. The check above shows that the event exists, this one that
    // no warning about PlaySound follows when it fires.
    world.StepSeconds(3.0f);
    EXPECT_FALSE(world.log.Contains(qb::LogLevel::Warning, "PlaySound")) << "the event has its handler";
}

TEST_F(PopupTest, WidgetsBuildInEveryLook) {
    world.log.Clear();
    qb::Transform& ui = CanvasManager::UIRectTrans()->transform();
    RankHUD& hud = RankHUD::Create(ui);
    EXPECT_TRUE(hud.iconImage && hud.rankText && hud.expProgress && hud.expText);
    for (std::string_view look : {FlyMoneyUI::Coin, FlyMoneyUI::Diamond, FlyMoneyUI::Exp}) {
        FlyMoneyUI& fly = FlyMoneyUI::Create(ui, look);
        // The three looks go through the same Create, and each must come out ready for use though
        // its object is off.
        EXPECT_TRUE(fly.initialized) << look;
        EXPECT_FALSE(fly.gameObject().ActiveSelf()) << "built inactive";
    }
    ForceNotifyDialog& notice = ForceNotifyDialog::Create(&CanvasManager::UICanvas()->transform());
    EXPECT_TRUE(notice.animator && notice.notifyText);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);

    // Comes after the counts of zero warnings, because an unknown look logs one. It still returns
    // a widget instead of failing.
    FlyMoneyUI::Create(ui, "Ruby");
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no icon look 'Ruby'"));
}

TEST_F(PopupTest, UnreadableContentIsRefusedWithLogLines) {
    world.ExpectError("UITheme: built-in resource 'UITheme.json': Cannot read");
    world.ExpectError("Screen layout 'LoadingDialog' not registered: built-in resource 'ui/LoadingDialog.json'");
    world.ExpectError("Screen layout 'NewSkinDialog' not registered: built-in resource 'ui/NewSkinDialog.json'");
    world.ExpectError("Popups: animation 'ui/RankUpDialog.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'RankUpDialog' not registered: built-in resource 'ui/RankUpDialog.json'");
    world.ExpectError("Popups: animation 'ui/NotifyDialog.anim.json' cannot be read: built-in resource");
    world.ExpectError("Screen layout 'NotifyDialog' not registered: built-in resource 'ui/NotifyDialog.json'");
    world.ExpectError("Layout 'ui/RankHUD.json' cannot be read: built-in resource 'ui/RankHUD.json': Cannot read");
    world.ExpectError("Layout 'ui/ForceNotifyDialog.json' cannot be read: built-in resource");
    world.ExpectError("Popups: animation 'ui/ForceNotifyDialog.anim.json' cannot be read: built-in resource");
    qb::test::TempFolder empty;
    qb::ContentFolder::SetPath(empty.Path());
    EXPECT_FALSE(PopupScreenTemplates::RegisterTemplates());
    // Both widgets read their layout when they are created, so this has to happen while the
    // content path still points at the empty folder. The notice also gets no parent here.
    RankHUD& hud = RankHUD::Create(CanvasManager::UIRectTrans()->transform());
    ForceNotifyDialog& notice = ForceNotifyDialog::Create(nullptr);
    qb::ContentFolder::Reset();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Screen layout 'NotifyDialog' not registered"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "animation 'ui/RankUpDialog.anim.json' cannot be read"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Layout 'ui/RankHUD.json' cannot be read"));
    // The bare widgets still work.
    hud.LoadUI(10);
    // The show task must still finish without its animation; half a second is the limit.
    qb::Task<void> show = notice.Show("text");
    world.StepSeconds(0.5f);
    EXPECT_TRUE(show.IsCompleted());
}

// Feeds the reader one faulty member at a time and expects a warning that names it, then reads a
// well-formed section.
TEST_F(PopupTest, AnObjectViewKeepsTheDefaultOfAMemberOfAnotherKindAndWarns) {
    const qb::UIObject3D::Settings defaults;
    // The faults differ in kind: an array one number short, text in place of an array, text in
    // place of a number, and a number wrapped in an array.
    const struct {
        const char* section;
        const char* warning;
    } cases[] = {
        {R"({"objectOffset": [0, 1]})", "\"objectOffset\" is not three numbers; the default is used"},
        {R"({"objectEuler": "up"})", "\"objectEuler\" is not three numbers; the default is used"},
        {R"({"cameraDistance": "far"})", "\"cameraDistance\" is not a number;"},
        {R"({"fieldOfView": [30]})", "\"fieldOfView\" is not a number;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        world.log.Clear();
        const qb::UIObject3D::Settings read =
            PopupLayouts::ReadObjectView(PopupLayouts::Json::parse(c.section), "ui/Test.json");
        // The four fields are compared in every case, so a fault in one member must not disturb
        // the others either.
        EXPECT_EQ(read.objectOffset, defaults.objectOffset);
        EXPECT_EQ(read.objectEuler, defaults.objectEuler);
        EXPECT_EQ(read.cameraDistance, defaults.cameraDistance);
        EXPECT_EQ(read.fieldOfView, defaults.fieldOfView);
        EXPECT_TRUE(
            world.log.Contains(qb::LogLevel::Warning, std::string("Screen layout 'ui/Test.json': ") + c.warning));
    }
    // The good section leaves out objectEuler, and the values it does give must replace the
    // defaults.
    const qb::UIObject3D::Settings read = PopupLayouts::ReadObjectView(
        PopupLayouts::Json::parse(R"({"objectOffset": [0, -1, 0], "cameraDistance": 4, "fieldOfView": 35})"),
        "ui/Test.json");
    EXPECT_EQ(read.objectOffset, qb::Vector3(0, -1, 0));
    // Whole numbers like 4 and 35 are exact as floats, so plain equality is enough.
    EXPECT_EQ(read.cameraDistance, 4.0f);
    EXPECT_EQ(read.fieldOfView, 35.0f);
}

}  // namespace
}  // namespace quorble::test
