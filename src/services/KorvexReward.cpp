// The backend's reward record: reading it, its receipt call and its log text.
#include "services/KorvexReward.h"

#include "platform/base/Format.h"
#include "services/KorvexConstants.h"
#include "services/KorvexEnvelope.h"
#include "services/KorvexHttpSupport.h"

namespace korvex {

KorvexReward KorvexReward::FromJson(const qb::Json& data) {
    KorvexReward reward;
    if (!data.is_object()) return reward;
    reward.id = qb::json::ReadString(data, "id").value_or("");
    reward.amount = qb::json::ReadInt(data, "amount").value_or(0);
    reward.isReceived = qb::json::ReadBool(data, "isReceived").value_or(false);
    reward.user = qb::json::ReadString(data, "user").value_or("");
    reward.isSuccess = qb::json::ReadBool(data, "isSuccess").value_or(false);
    return reward;
}

qb::Task<KorvexResultRequest> KorvexReward::ReceivedAsync() {
    qb::Json body = qb::Json::object();
    body["rewardId"] = id;
    WebRequest answer =
        co_await KorvexHttpSupport::SendRequest(KorvexConstants::Http::Received, "POST", qb::json::Indented(body));
    if (!answer.IsSuccess()) co_return KorvexResultRequest::CreateResultFail(answer.error);
    auto envelope = KorvexEnvelope::Read(answer, "Reward receipt");
    if (!envelope) co_return KorvexResultRequest::CreateResultFail(KorvexEnvelope::kInvalidAnswer);
    KorvexResultRequest result = KorvexResultRequest::Parse(*envelope);
    if (!result.isSuccess) co_return result;
    auto member = envelope->find("data");
    if (member != envelope->end() && member->is_object()) {
        const qb::Json& data = *member;
        if (data.contains("coin")) {
            result.coin = qb::json::ReadInt(data, "coin").value_or(-1);
        } else if (data.contains("exp")) {
            result.exp = qb::json::ReadInt(data, "exp").value_or(-1);
        }
    }
    isReceived = true;
    co_return result;
}

std::string KorvexReward::ToString() const {
    std::string text = "AdReward { id = " + id + ", ";
    text += qb::Format("amount = {0}, ", amount);
    text += qb::Format("isReceived = {0}, ", isReceived);
    text += "user = " + user + " }";
    return text;
}

}  // namespace korvex
