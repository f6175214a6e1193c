// ShopPayment: the confirmation's offer, the balance check, the payment and the grant, with the notices of a short
// balance or a refusal.
#include "ui/ShopPayment.h"

#include <string>
#include <utility>

#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "ui/CanvasManager.h"
#include "ui/LoadingDialog.h"
#include "ui/NotifyDialog.h"
#include "ui/SpendCurrencyDialog.h"
#include "ui/UIString.h"

namespace quorble {
namespace {

// Takes a purchase from the price offer through the balance check to payment and grant. Offer
// wraps Pay in one action per price; Pay settles coins without suspending, while diamonds go
// through SpendDiamonds, which waits for the backend behind a loading overlay. The counter here is
// raised for the length of that wait and is what InFlight reads, so Pay turns away further
// payments in either currency. Notices are started without being awaited, so Pay's result does not
// wait for the player to close them.
int spendsInFlight = 0;

// Counts a spend for as long as its flow lives (a flow dropped mid-way lowers it too).
struct InFlightScope {
    InFlightScope() { ++spendsInFlight; }
    ~InFlightScope() { --spendsInFlight; }
    // A copy would lower the count a second time when destroyed, so copying is ruled out.
    InFlightScope(const InFlightScope&) = delete;
    InFlightScope& operator=(const InFlightScope&) = delete;
};

// Catches its own failures because the callers forget the task and could not handle them. The
// parameters come by value so the coroutine owns them.
qb::Task<void> OpenNotice(UIParameters parameters) {
    try {
        co_await CanvasManager::Push(UIString(eUIID::NotifyDialog), std::move(parameters));
    } catch (const std::exception& e) {
        qb::Log::Error("Shop: the notice cannot open: {0}", e.what());
    }
}

// The overlay is optional: if it cannot open, `loading` stays empty and the spend still runs. A
// spend that throws gives false, just as a refused one does, so the caller handles both alike.
qb::Task<bool> SpendDiamonds(int price) {
    InFlightScope scope;
    qb::Ref<BaseUIComp> loading;
    try {
        loading = co_await CanvasManager::Push(UIString(eUIID::LoadingDialog));
    } catch (const std::exception& e) {
        qb::Log::Warning("Shop: the loading overlay cannot open: {0}", e.what());
    }
    bool spent = false;
    try {
        spent = co_await GameSave::I()->SpendDiamondAsync(price);
    } catch (const std::exception& e) {
        qb::Log::Error("Shop: the diamond spend failed: {0}", e.what());
    }
    // The overlay is hidden before the result is returned, so a failure notice opens after it; the
    // count is still raised meanwhile.
    if (BaseUIComp* overlay = loading.Get()) co_await overlay->Hide();
    co_return spent;
}

}  // namespace

bool ShopPayment::InFlight() { return spendsInFlight > 0; }

void ShopPayment::OpenNotEnoughNotice(ShopCurrency currency) {
    const char* text =
        currency == ShopCurrency::Coin ? NotifyDialog::NotEnoughCoinsText : NotifyDialog::NotEnoughDiamondsText;
    // The confirm may be pressed much later, so it checks that the manager still exists before
    // using it.
    std::function<void()> goShop = [] {
        if (GameManager::instantiated()) GameManager::I()->GoShop();
    };
    UIParameters parameters;
    parameters.emplace_back(std::string(text));
    parameters.emplace_back(true);
    parameters.emplace_back(std::move(goShop));
    OpenNotice(std::move(parameters)).Forget();
}

qb::Task<void> ShopPayment::Offer(int coinPrice, int diamondPrice, std::function<void()> grant) {
    // A currency without a positive price keeps an empty action: Offer(300, 0, grant) passes a
    // coin action and an empty diamond one.
    std::function<void()> payCoins, payDiamonds;
    // A price of 0 or below never pays (nor grants) anything.
    if (coinPrice > 0) payCoins = [coinPrice, grant] { Pay(ShopCurrency::Coin, coinPrice, grant).Forget(); };
    if (diamondPrice > 0)
        payDiamonds = [diamondPrice, grant] { Pay(ShopCurrency::Diamond, diamondPrice, grant).Forget(); };
    co_await CanvasManager::Push(UIString(eUIID::SpendCurrencyDialog),
                                 SpendCurrencyDialog::Parameters(coinPrice, payCoins, diamondPrice, payDiamonds));
}

// An exact balance is enough: 300 coins pay a price of 300, while 4 diamonds against a price of 5
// open the notice. The coin branch has no suspension point between check and spend, so no other
// task's payment slips in between.
qb::Task<bool> ShopPayment::Pay(ShopCurrency currency, int price, std::function<void()> grant) {
    if (InFlight()) {
        qb::Log::Info("Shop: a payment is already waiting for the backend; this one is ignored");
        co_return false;
    }
    GameSave* save = GameSave::I();
    if (currency == ShopCurrency::Coin) {
        if (save->Coin() < price) {
            OpenNotEnoughNotice(currency);
            co_return false;
        }
        if (grant) grant();
        save->SpendCoin(price);
        co_return true;
    }
    if (save->Diamond() < price) {
        OpenNotEnoughNotice(currency);
        co_return false;
    }
    // The grant waits for this answer; running it earlier would give the goods away on a refused
    // spend.
    if (!co_await SpendDiamonds(price)) {
        UIParameters parameters;
        parameters.emplace_back(std::string(SpendFailedText));
        parameters.emplace_back(false);
        OpenNotice(std::move(parameters)).Forget();
        co_return false;
    }
    if (grant) grant();
    co_return true;
}

}  // namespace quorble
