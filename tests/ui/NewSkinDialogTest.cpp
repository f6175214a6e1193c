// The new-skin dialog: it previews the won skin's model, holds its opener for five seconds of game time and
// closes itself; a model that does not load keeps the last one; a parameter that is no skin is an invalid cast.
#include <gtest/gtest.h>

#include <any>

#include "PopupTestWorld.h"
#include "gameplay/SkinModels.h"
#include "ui/NewSkinDialog.h"

namespace quorble::test {
namespace {

// Opens the new-skin dialog with a skin record as its parameter and watches the push task, which
// stays incomplete for as long as the dialog shows. For that reason the tests use Start and step
// the world themselves. Shown finds the open dialog, or gives null once it has closed. The tests
// cover the preview model, the timing under a changed time scale, and parameters of the wrong
// kind.
class NewSkinDialogTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        SkinModels::RegisterTemplates();
        LoadTables();
    }
    // Returns a copy, so a test can change the model name without touching the table. The record
    // is dereferenced unchecked, so the id must exist.
    SkinData Skin(int id) const { return *DataTableManager::I()->SkinConfig().GetRecord(id); }
    NewSkinDialog* Shown() const {
        return dynamic_cast<NewSkinDialog*>(CanvasManager::IsSpecificUIShown("NewSkinDialog"));
    }
};

TEST_F(NewSkinDialogTest, PreviewsTheSkinForFiveSecondsThenCloses) {
    qb::Task<qb::Ref<BaseUIComp>> push = Start("NewSkinDialog", UIParameters{Skin(3)});
    world.StepSeconds(0.1f);
    NewSkinDialog* dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->object3D->ShownObject(), nullptr) << "the skin's model is in the preview";
    qb::GameObject* model = dialog->object3D->ShownObject();

    // 0.1 s have passed, so this reaches 4.8 of the five seconds, and the 0.4 s below go past the
    // end at 5.2.
    world.StepSeconds(NewSkinDialog::ShowSeconds - 0.3f);
    EXPECT_FALSE(push.IsCompleted()) << "the opener is held while the dialog shows";
    world.StepSeconds(0.4f);
    ASSERT_TRUE(push.IsCompleted());
    EXPECT_TRUE(push.IsCompletedSuccessfully());
    EXPECT_EQ(Shown(), nullptr) << "it closed itself";

    SkinData missing = Skin(4);
    missing.prefabName = "Skin_NotInTheCatalogue";
    qb::Task<qb::Ref<BaseUIComp>> again = Start("NewSkinDialog", UIParameters{missing});
    world.StepSeconds(0.1f);
    ASSERT_EQ(Shown(), dialog) << "the same instance, opened again";
    EXPECT_EQ(dialog->object3D->ShownObject(), model) << "a model that does not load keeps the last one";
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "Failed load Skin_NotInTheCatalogue"));
    world.StepSeconds(NewSkinDialog::ShowSeconds);
    EXPECT_TRUE(again.IsCompleted());
}

TEST_F(NewSkinDialogTest, WaitsInGameTime) {
    qb::Time::SetTimeScale(0.5f);
    qb::Task<qb::Ref<BaseUIComp>> push = Start("NewSkinDialog", UIParameters{Skin(1)});
    // At half speed, six real seconds are three of game time, too few. The next five bring it to
    // 5.5, which is enough.
    world.StepSeconds(NewSkinDialog::ShowSeconds + 1.0f);
    EXPECT_FALSE(push.IsCompleted()) << "five seconds of game time are ten of real time here";
    world.StepSeconds(NewSkinDialog::ShowSeconds);
    EXPECT_TRUE(push.IsCompleted());
}

TEST_F(NewSkinDialogTest, AParameterThatIsNoSkinIsAnInvalidCast) {
    // One list is empty and one holds an int instead of a SkinData.
    for (const UIParameters& wrong : {UIParameters{}, UIParameters{std::any(3)}}) {
        qb::Task<qb::Ref<BaseUIComp>> push = Start("NewSkinDialog", wrong);
        ASSERT_TRUE(StepUntil([&] { return push.IsCompleted(); }, 1));
        // The exception is kept in the finished task and surfaces when the result is read, not
        // while the world steps.
        EXPECT_THROW(push.Result(), std::bad_any_cast);
        EXPECT_EQ(Shown(), nullptr);
    }
}

}  // namespace
}  // namespace quorble::test
