// KorvexReward: the backend's record of one rewarded video, and its receipt call.
//
//   KorvexReward reward = KorvexReward::FromJson(data);      "id", "amount", "isReceived", "user", "isSuccess"
//   KorvexResultRequest r = co_await reward.ReceivedAsync(); POST "/api/v1/user/reward/received" {"rewardId"}
//
// Only the self-check screens build one and send its receipt; a rewarded advert's result never carries one.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"
#include "platform/tasks/Task.h"
#include "services/KorvexResultRequest.h"

namespace korvex {

struct KorvexReward {
    std::string id;
    std::int32_t amount = 0;
    bool isReceived = false;
    std::string user;
    bool isSuccess = false;

    // Reads the five members; a missing one (or, logged, one of another kind) gives its type's empty value.
    // Anything but an object gives an empty record.
    static KorvexReward FromJson(const qb::Json& data);

    // The receipt: the transport's error text on a failure; on an answer, the envelope's result, and when it
    // says success, "data"."coin" (else "data"."exp") copied into the result and isReceived set. An answer
    // that is not the envelope fails with KorvexEnvelope::kInvalidAnswer. The record must outlive the await.
    qb::Task<KorvexResultRequest> ReceivedAsync();

    // "AdReward { id = ..., amount = 1, isReceived = False, user = ... }"
    std::string ToString() const;
};

}  // namespace korvex
