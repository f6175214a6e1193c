// Reading the advert network's settings from content/AdNetwork.json, tolerant of every bad input.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// The member's number when it is one, finite and within [min, max]; otherwise a log line and nothing.
std::optional<double> Number(const Json& root, const char* name, double min, double max, std::string_view source) {
    // A missing or null member returns nothing without a log line, so leaving a setting out is a
    // normal way to keep its default. What is present but unusable gets an error.
    auto it = root.find(name);
    if (it == root.end() || it->is_null()) return std::nullopt;
    // The type test has to come first: get<double>() throws on a text or an object, and the short
    // circuit keeps it from being reached. Both bounds are inclusive, so a fillRate of exactly 0
    // or 1 passes.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min || it->get<double>() > max) {
        Log::Error("Ad network settings ({0}): \"{1}\" must be a number from {2} to {3}; its default is kept", source,
                   name, min, max);
        return std::nullopt;
    }
    return it->get<double>();
}

// The field is written when Number gives a value and otherwise keeps what it held, which is the
// default from the settings object's construction. The range is 0 to 3600, so 0 is a valid
// duration.
void ReadSeconds(const Json& root, const char* name, float& field, std::string_view source) {
    if (auto v = Number(root, name, 0, 3600, source)) field = static_cast<float>(*v);
}

// Replaces the whole set of weights or leaves it untouched. The members are gathered in a local
// copy and assigned at the very end, so a rejected object cannot leave a mixture of old and new
// weights.
void ReadWeights(const Json& root, const char* name, AdNetworkSettings::Weights& weights, bool rewarded,
                 std::string_view source) {
    auto it = root.find(name);
    if (it == root.end() || it->is_null()) return;
    if (!it->is_object()) {
        Log::Error("Ad network settings ({0}): \"{1}\" must be an object of outcome weights; its default is kept",
                   source, name);
        return;
    }
    // The copy starts from zeros and not from the defaults: an outcome the object leaves out
    // weighs 0. For example {"watched": 3, "failed": 1} gives 3 and 1, with 0 for the other two.
    AdNetworkSettings::Weights read{0, 0, 0, 0};
    struct Member {
        const char* key;
        float* field;
    };
    const Member members[] = {{"watched", &read.watched},
                              {"closedBeforeReward", &read.closedBeforeReward},
                              {"rewardAfterClose", &read.rewardAfterClose},
                              {"failed", &read.failed}};
    for (const Member& m : members) {
        // The two reward outcomes are skipped for interstitials, so they stay 0 in the copy and
        // add nothing to the sum below.
        if (!rewarded && m.field != &read.watched && m.field != &read.failed) {
            if (it->contains(m.key))
                Log::Warning("Ad network settings ({0}): \"{1}\".\"{2}\" means nothing for interstitials; ignored",
                             source, name, m.key);
            continue;
        }
        if (auto v = Number(*it, m.key, 0, 1e6, source)) *m.field = static_cast<float>(*v);
    }
    // At least one outcome needs a weight above 0. An empty object ends here too, since its four
    // weights are all still 0.
    if (read.watched + read.closedBeforeReward + read.rewardAfterClose + read.failed <= 0) {
        Log::Error("Ad network settings ({0}): \"{1}\" gives every outcome the weight 0; its default is kept", source,
                   name);
        return;
    }
    weights = read;
}

}  // namespace

// Each setting is checked on its own, so one bad member costs that member's value and the others
// are still read. A text that is no JSON object gives the defaults throughout.
AdNetworkSettings AdNetworkSettings::Parse(std::string_view text, std::string_view source) {
    AdNetworkSettings settings;
    // The false argument turns parse exceptions off. Malformed text then comes back as a discarded
    // value, which the next test catches.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Ad network settings ({0}): not a JSON object; using the defaults", source);
        return settings;
    }
    if (auto v = Number(root, "fillRate", 0, 1, source)) settings.fillRate = static_cast<float>(*v);
    ReadSeconds(root, "initSeconds", settings.initSeconds, source);
    if (auto it = root.find("loadSeconds"); it != root.end() && !it->is_null()) {
        // The order of the tests matters: the two elements are indexed once the value is known to
        // be an array of exactly two.
        const bool pair = it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number();
        // The -1 is a filler for a value that is not a pair; the first test below rejects that
        // case before the number matters.
        const double low = pair ? (*it)[0].get<double>() : -1;
        const double high = pair ? (*it)[1].get<double>() : -1;
        if (!pair || !std::isfinite(low) || !std::isfinite(high) || low < 0 || high < low || high > 3600) {
            Log::Error(
                "Ad network settings ({0}): \"loadSeconds\" must be [min, max] with 0 <= min <= max <= 3600; "
                "its default is kept",
                source);
        } else {
            // Both ends are set together, so the minimum cannot exceed the maximum. Equal ends
            // such as [2, 2] are accepted and give a fixed time.
            settings.loadSecondsMin = static_cast<float>(low);
            settings.loadSecondsMax = static_cast<float>(high);
        }
    }
    ReadSeconds(root, "rewardedSeconds", settings.rewardedSeconds, source);
    ReadSeconds(root, "interstitialSeconds", settings.interstitialSeconds, source);
    ReadSeconds(root, "rewardAfterCloseSeconds", settings.rewardAfterCloseSeconds, source);
    if (auto v = Number(root, "rewardAmount", 0, 1e6, source)) {
        // A whole number written with a fraction, such as 10.0, passes, while 2.5 is refused. The
        // limit of 1e6 keeps the conversion to int within range.
        if (*v != std::floor(*v))
            Log::Error("Ad network settings ({0}): \"rewardAmount\" must be a whole number; its default is kept",
                       source);
        else
            settings.placement.rewardAmount = static_cast<int>(*v);
    }
    if (auto it = root.find("rewardName"); it != root.end() && !it->is_null()) {
        // An empty text is refused like a value of another type, so the reward name cannot be
        // blanked from the settings.
        if (it->is_string() && !it->get<std::string>().empty())
            settings.placement.rewardName = it->get<std::string>();
        else
            Log::Error("Ad network settings ({0}): \"rewardName\" must be a text; its default is kept", source);
    }
    ReadWeights(root, "rewardedOutcomes", settings.rewarded, true, source);
    ReadWeights(root, "interstitialOutcomes", settings.interstitial, false, source);
    return settings;
}

AdNetworkSettings AdNetworkSettings::Load() {
    // A resource that cannot be loaded is logged and answered with the defaults, so callers get
    // usable settings either way.
    Result<std::string> text = BuiltInResources::LoadText(kResourceName);
    if (!text) {
        Log::Error("Ad network settings: {0}; using the defaults", text.ErrorMessage());
        return AdNetworkSettings{};
    }
    return Parse(text.Value(), kResourceName);
}

}  // namespace qb
