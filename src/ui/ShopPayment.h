// ShopPayment: the one pay step the shops share (skill shop, skin shop, character upgrade): check the balance,
// pay, grant, or open the not-enough-money notice whose confirm goes to the shop.
//
//   ShopPayment::Offer(300, 5, [] { GameSave::I()->UpgradeSkill("dash"); }).Forget();
//   ShopPayment::Pay(ShopCurrency::Coin, 300, [] { GameSave::I()->UpgradeSkill("dash"); }).Forget();
//
// Offer opens the purchase confirmation (SpendCurrencyDialog) with both prices and, for each price above 0, the
// action that pays that price in that currency through Pay with the grant; it completes once the confirmation is
// open.
// Coins: balance >= price grants, then spends the coins, at once. Diamonds: balance >= price opens the loading
// overlay and awaits the backend's spend (GameSave::SpendDiamondAsync); only an accepted spend grants, a refused
// one grants nothing and opens the notice SpendFailedText. A short balance of either opens the notice
// (NotifyDialog's NotEnoughCoinsText or NotEnoughDiamondsText, confirm shown, confirm = GameManager::GoShop) and
// changes nothing. Pay yields whether the grant ran.
// While a diamond spend waits, InFlight() is true and a second Pay does nothing (false): the shops' buy and
// upgrade buttons check it, so a second tap cannot pass the balance check against the old balance.
// Main thread only.
#pragma once

#include <functional>

#include "platform/tasks/Task.h"

namespace quorble {

enum class ShopCurrency { Coin, Diamond };

class ShopPayment {
public:
    static constexpr const char* SpendFailedText = "The purchase could not be completed. Nothing was spent.";

    static qb::Task<void> Offer(int coinPrice, int diamondPrice, std::function<void()> grant);
    static qb::Task<bool> Pay(ShopCurrency currency, int price, std::function<void()> grant);
    static bool InFlight();
    // The not-enough-money notice of that currency (not awaited).
    static void OpenNotEnoughNotice(ShopCurrency currency);
};

}  // namespace quorble
