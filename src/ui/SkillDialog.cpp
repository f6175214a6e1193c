// SkillDialog: the pages over the skill library, the buttons of the centred page and the pay-and-grant step.
#include "ui/SkillDialog.h"

#include <functional>

#include "core/SoundManager.h"
#include "core/TransformExtensions.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "ui/CanvasManager.h"
#include "ui/PaginationDot.h"

namespace quorble {
namespace {

// Drives the skill shop's pager: one page per library skill, with a single upgrade button and a
// single select button acting on whichever page is centred. Init fills the pages and sets the
// buttons. After that the pager's centring event moves the current index, and clicks read the page
// at that index. Owned levels are read from GameSave each time instead of being cached here, so
// ReloadButton must run after anything that changes the save or the current page. A purchase goes
// through ShopPayment, which is handed a callback that can outlive the dialog.
const SkillLibraryConfig& Library() { return DataTableManager::I()->SkillLibraryConfig(); }

// The entry a page shows: the owned level's, or level 1's while not owned.
const SkillInfo* ShownEntry(const std::string& id, int level) { return Library().GetSkill(id, level > 0 ? level : 1); }

void EnableButton(const qb::Ref<qb::Button>& button, bool enabled) {
    if (qb::Button* b = button.Get()) b->SetInteractable(enabled);
}

void Write(const qb::Ref<qb::Text>& text, const char* value) {
    if (qb::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

SkillDialog::SkillDialog() { isUnique = true; }

void SkillDialog::OnEnable() {
    qb::ScrollSnap* pager = skillScrollSnap.Get();
    if (!pager) return;
    qb::Ref<SkillDialog> self = this;
    // The listener holds a Ref and tests it on each event, and its id is kept so that OnDisable
    // can remove this registration.
    centredListener_ = pager->onPanelCentered.AddListener([self](int centred, int selected) {
        if (SkillDialog* dialog = self.Get()) dialog->OnPanelCentered(centred, selected);
    });
}

void SkillDialog::OnDisable() {
    if (qb::ScrollSnap* pager = skillScrollSnap.Get()) pager->onPanelCentered.RemoveListener(centredListener_);
    centredListener_ = 0;
}

qb::Task<void> SkillDialog::Init(const UIParameters* /*parameters*/) {
    // The instance is reused, so the flag left set by the last close must be cleared or every
    // button would stay dead.
    decided = false;
    if (ParticleEffect* effect = upgradeEffect.Get()) effect->gameObject().SetActive(false);
    // Pages come before buttons, because ReloadButton finds its skill through the page list.
    CreateSkills();
    ReloadButton();
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> SkillDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> SkillDialog::Hide() {
    Pop();
    co_return;
}

void SkillDialog::AddDot() {
    PaginationDot::Add(paginationPrefab, pagination.Get(), transform(), paginationToggleGroup.Get());
}

void SkillDialog::CreateSkills() {
    GameSave* save = GameSave::I();
    const auto& skills = Library().library;
    qb::ScrollSnap* pager = skillScrollSnap.Get();
    qb::RectTransform* content = pager ? pager->Content().Get() : nullptr;
    qb::RectTransform* dots = pagination.Get();
    // Counted afresh on each call, since AddDot changes the number. Without a dot container it
    // reads 0.
    const auto dotCount = [&] { return dots ? static_cast<std::size_t>(dots->transform().ChildCount()) : 0u; };
    const auto initialise = [&](SkillItem& item, const std::string& id) {
        const int level = save->SkillLevel(id);
        const SkillInfo* entry = ShownEntry(id, level);
        item.DoInitialize(id, entry ? *entry : SkillInfo{}, level > 0);
    };
    // Only the counts are compared; page i is then refilled with skill i, whatever it showed
    // before. With 5 skills and 3 dots, the passes for i = 3 and i = 4 each add one.
    if (skills.size() == skillList.size()) {
        for (std::size_t i = 0; i < skills.size(); ++i) {
            if (SkillItem* item = skillList[i].Get()) initialise(*item, skills[i].first);
            if (dotCount() < i + 1) AddDot();
        }
        return;
    }
    if (content) TransformExtensions::DeleteAllChild(content->transform());
    if (dots) TransformExtensions::DeleteAllChild(dots->transform());
    // The references must go together with the deleted pages, or the list would keep entries for
    // pages that no longer exist.
    skillList.clear();
    for (const auto& [id, levels] : skills) {
        qb::GameObject* made =
            qb::Templates::Instantiate(skillItemPrefab, content ? &content->transform() : &transform());
        SkillItem* item = made ? made->GetComponent<SkillItem>() : nullptr;
        if (!item) {
            qb::Log::Error("Skill shop: the page template '{0}' made no page for '{1}'", skillItemPrefab, id);
            // A failed page gets neither a list entry nor a dot, which keeps the two in step. The
            // count then differs from the library's, so the next call rebuilds everything.
            continue;
        }
        initialise(*item, id);
        skillList.emplace_back(*item);
        AddDot();
    }
}

void SkillDialog::OnPanelCentered(int centerIdx, int /*selectedIdx*/) {
    currentSelctedIdx = centerIdx;
    const int pages = static_cast<int>(skillList.size());
    // With 4 pages, index 0 enables only next, index 3 only previous, and -1 neither. The page
    // count is a signed int so that an empty list gives -1 as the upper bound instead of wrapping.
    EnableButton(buttonNext, centerIdx >= 0 && centerIdx < pages - 1);
    EnableButton(buttonPrevious, centerIdx > 0 && centerIdx <= pages - 1);
    ReloadButton();
}

SkillItem* SkillDialog::CurrentItem() const {
    // The index outlives rebuilds of the list and comes from the pager, so it is checked on every
    // use. Callers must also handle null.
    if (currentSelctedIdx < 0 || currentSelctedIdx >= static_cast<int>(skillList.size())) return nullptr;
    return skillList[static_cast<std::size_t>(currentSelctedIdx)].Get();
}

void SkillDialog::ReloadButton() {
    SkillItem* item = CurrentItem();
    // Without a page both buttons are disabled and their labels keep the previous text.
    if (!item) {
        EnableButton(buttonUpgrade, false);
        EnableButton(buttonSelect, false);
        return;
    }
    GameSave* save = GameSave::I();
    const int level = save->SkillLevel(item->SkillId());
    const bool selected = item->SkillId() == save->SelectedSkill().id;
    if (level <= 0) {
        EnableButton(buttonUpgrade, true);
        // The cases follow the owned level. If a skill's entries end at level 3, level 0 reads
        // Unlock, levels 1 and 2 find a next entry and read Upgrade, and level 3 finds no entry 4
        // and reads MAX.
        Write(upgradeText, UnlockLabel);
    } else if (Library().GetSkill(item->SkillId(), level + 1)) {
        EnableButton(buttonUpgrade, true);
        Write(upgradeText, UpgradeLabel);
    } else {
        EnableButton(buttonUpgrade, false);
        Write(upgradeText, MaxLabel);
    }
    EnableButton(buttonSelect, level > 0 && !selected);
    Write(selectText, selected ? SelectedLabel : SelectLabel);
}

void SkillDialog::OnClickButtonSelect() {
    if (decided) return;
    SkillItem* item = CurrentItem();
    if (!item) return;
    // Only an owned skill can be carried into a match.
    if (GameSave::I()->SkillLevel(item->SkillId()) <= 0) return;
    GameSave::I()->ChangeSkill(item->SkillId());
    ReloadButton();
}

void SkillDialog::OnClickButtonUpgrade() {
    if (decided || ShopPayment::InFlight()) return;
    SkillItem* item = CurrentItem();
    if (!item) return;
    const int level = GameSave::I()->SkillLevel(item->SkillId());
    // For an unowned skill this looks up level 1, so one test covers both unlocking and upgrading.
    if (!Library().GetSkill(item->SkillId(), level + 1)) return;
    // The price is that of the entry on the page, so level 1's prices apply both to the unlock and
    // to the step from 1 to 2.
    ShopPayment::Offer(item->CurrentSkillInfo().cost, item->CurrentSkillInfo().diamondCost, Grant(this, *item))
        .Forget();
}

std::function<void()> SkillDialog::Grant(qb::Ref<SkillDialog> self, SkillItem& page) {
    qb::Ref<SkillItem> item = page;
    // The id is copied because the callback needs it even when the page is gone or shows another
    // skill.
    std::string id = page.SkillId();
    return [self, item, id] {
        GameSave* save = GameSave::I();
        // The level is read when the payment completes, not when the button was tapped. The save
        // is changed before the dialog is looked up, so a closed dialog does not lose the
        // purchase.
        if (save->SkillLevel(id) <= 0)
            save->UnlockSkill(id, true);
        else
            save->UpgradeSkill(id);
        const int level = save->SkillLevel(id);
        SoundManager::I()->PlaySound("upgrade");
        SkillDialog* dialog = self.Get();
        if (!dialog) return;
        if (ParticleEffect* effect = dialog->upgradeEffect.Get()) {
            effect->gameObject().SetActive(false);
            effect->Play(true, false);
        }
        if (SkillItem* shown = item.Get())
            if (const SkillInfo* entry = Library().GetSkill(id, level)) shown->DoInitialize(id, *entry, true);
        dialog->ReloadButton();
    };
}

void SkillDialog::OnClickButtonClose() {
    if (decided) return;
    // Set before the close starts, so a second tap cannot pop twice.
    decided = true;
    Close(this).Forget();
}

qb::Task<void> SkillDialog::Close(qb::Ref<SkillDialog> self) {
    if (SkillDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble
