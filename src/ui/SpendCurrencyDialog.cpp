// SpendCurrencyDialog: the prices from the opener, one button per price, the chosen action after closing.
#include "ui/SpendCurrencyDialog.h"

#include <any>
#include <string>
#include <utility>

#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

// Bounds are checked before at(), which would throw past the end. The pointer form of any_cast
// gives null on a type mismatch instead of throwing, and it matches the exact type: a price stored
// as long or float reads 0 here.
int PriceAt(const UIParameters* parameters, std::size_t index) {
    if (!parameters || parameters->size() <= index) return 0;
    if (const int* price = std::any_cast<int>(&parameters->at(index))) return *price;
    return 0;
}

// Only a value stored as std::function<void()> matches; a bare lambda or a nullptr put straight
// into the list counts as no action. The caller gets its own copy.
std::function<void()> ActionAt(const UIParameters* parameters, std::size_t index) {
    if (!parameters || parameters->size() <= index) return nullptr;
    if (const auto* action = std::any_cast<std::function<void()>>(&parameters->at(index))) return *action;
    return nullptr;
}

void Show(const qb::Ref<qb::GameObject>& object, bool shown) {
    if (qb::GameObject* go = object.Get()) go->SetActive(shown);
}

void Write(const qb::Ref<qb::Text>& text, int value) {
    if (qb::Text* t = text.Get()) t->SetText(std::to_string(value));
}

}  // namespace

SpendCurrencyDialog::SpendCurrencyDialog() { isUnique = true; }

// The order is the contract with Init, which reads prices at 0 and 2 and actions at 1 and 3. A
// null action still takes its slot as an empty std::function, so the later indices never shift.
UIParameters SpendCurrencyDialog::Parameters(int coinPrice, std::function<void()> payCoins, int diamondPrice,
                                             std::function<void()> payDiamonds) {
    UIParameters parameters;
    parameters.emplace_back(coinPrice);
    parameters.emplace_back(std::move(payCoins));
    parameters.emplace_back(diamondPrice);
    parameters.emplace_back(std::move(payDiamonds));
    return parameters;
}

qb::Task<void> SpendCurrencyDialog::Init(const UIParameters* parameters) {
    onClickButtonCoin = nullptr;
    onClickButtonDiamond = nullptr;
    decided = false;
    const int coinPrice = PriceAt(parameters, 0);
    const int diamondPrice = PriceAt(parameters, 2);
    onClickButtonCoin = ActionAt(parameters, 1);
    onClickButtonDiamond = ActionAt(parameters, 3);
    // A button that could take nothing, or run nothing, is not offered.
    quorble::Show(buttonSpendCoin, coinPrice > 0 && onClickButtonCoin);
    Write(coinText, coinPrice);
    // The quorble:: qualifier is needed because the member Show() hides the free function inside
    // this class. With 500 coins and an action but 0 diamonds, only the coin button appears.
    quorble::Show(buttonSpendDiamond, diamondPrice > 0 && onClickButtonDiamond);
    Write(diamondText, diamondPrice);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> SpendCurrencyDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> SpendCurrencyDialog::Hide() {
    Pop();
    co_return;
}

void SpendCurrencyDialog::OnClickButtonCoin() {
    if (decided) return;
    // Set before the coroutine starts, so a second tap on any of the three buttons during the
    // closing is ignored and one action at most runs.
    decided = true;
    Choose(this, onClickButtonCoin).Forget();
}

void SpendCurrencyDialog::OnClickButtonDiamond() {
    if (decided) return;
    decided = true;
    Choose(this, onClickButtonDiamond).Forget();
}

void SpendCurrencyDialog::OnClickButtonClose() {
    if (decided) return;
    decided = true;
    Choose(this, nullptr).Forget();
}

// The action is taken by value, so the coroutine keeps its own copy even if Init clears the
// members while Hide is awaited. It runs even when the dialog no longer exists; only the Hide is
// skipped then.
qb::Task<void> SpendCurrencyDialog::Choose(qb::Ref<SpendCurrencyDialog> self, std::function<void()> action) {
    if (SpendCurrencyDialog* dialog = self.Get()) co_await dialog->Hide();
    if (action) action();
}

}  // namespace quorble
