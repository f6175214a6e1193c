// SpendCurrencyDialog: the purchase confirmation every shop opens before taking money (eUIID SpendCurrencyDialog):
// the coin and the diamond price of one item, a button for each price that is not 0, and the caller's action for
// the currency picked.
//
//   CanvasManager::Push(id, SpendCurrencyDialog::Parameters(coinPrice, payCoins, diamondPrice, nullptr));
//
// Init: both actions cleared and decided cleared; parameter 0 (int) the coin price, coinText its decimal;
// parameter 1 the coin action when it is a std::function<void()> (else none); buttonSpendCoin shown exactly when
// the price is above 0 and the action is set; 2 and 3 the same for diamonds; then a frame. A missing or mistyped price reads 0. Show: a frame. Hide: pops.
// OnClickButtonCoin / OnClickButtonDiamond: ignored once decided; else decided, await Hide, then the action when
// set (the dialog is closed first, so the action may open the notice). OnClickButtonClose: decided, Hide, no
// action. The instance is reused. Main thread only.
#pragma once

#include <functional>

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class SpendCurrencyDialog final : public BaseUIComp {
    QB_COMPONENT(SpendCurrencyDialog)
public:
    SpendCurrencyDialog();

    // The opener's parameters: [coin price, coin action or null, diamond price, diamond action or null].
    static UIParameters Parameters(int coinPrice, std::function<void()> payCoins, int diamondPrice,
                                   std::function<void()> payDiamonds);

    // Template data.
    qb::Ref<qb::GameObject> buttonSpendCoin;
    qb::Ref<qb::GameObject> buttonSpendDiamond;
    qb::Ref<qb::Text> coinText;
    qb::Ref<qb::Text> diamondText;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonCoin();
    void OnClickButtonDiamond();
    void OnClickButtonClose();

    bool Decided() const { return decided; }

private:
    static qb::Task<void> Choose(qb::Ref<SpendCurrencyDialog> self, std::function<void()> action);

    bool decided = false;
    std::function<void()> onClickButtonCoin;
    std::function<void()> onClickButtonDiamond;
};

}  // namespace quorble
