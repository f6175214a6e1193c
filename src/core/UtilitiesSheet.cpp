// The download of one spreadsheet sheet as CSV, for the table import.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Utilities.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/net/Http.h"

namespace quorble {
namespace {

// The export service can answer with a redirect to the file's host; a big sheet can take a while.
constexpr float SheetDownloadTimeoutSeconds = 60.0f;
constexpr int SheetDownloadMaxRedirects = 5;

// The ids go into the address as they are typed; anything but letters, digits, '-', '_', '.' and '~' is
// percent-encoded, so an id can neither leave the path nor add query members.
std::string PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

// The export service's base address from the game's settings, without a trailing "/"; none (logged) when the
// setting is missing or is not an http or https address.
std::optional<std::string> ExportBaseUrl() {
    auto settings = qb::BuiltInResources::LoadJson(Utilities::SpreadsheetSettingsName);
    if (!settings) {
        qb::Log::Error("GetGoogleSheetCSVData: the settings cannot be read: {0}", settings.ErrorMessage());
        return std::nullopt;
    }
    const auto& json = settings.Value();
    auto member = json.is_object() ? json.find(Utilities::SpreadsheetBaseUrlSetting) : json.end();
    if (member == json.end() || !member->is_string()) {
        qb::Log::Error("GetGoogleSheetCSVData: {0} has no text '{1}'", Utilities::SpreadsheetSettingsName,
                       Utilities::SpreadsheetBaseUrlSetting);
        return std::nullopt;
    }
    std::string base = member->get<std::string>();
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.starts_with("http://") && !base.starts_with("https://")) {
        qb::Log::Error("GetGoogleSheetCSVData: '{0}' of {1} is not an http or https address",
                       Utilities::SpreadsheetBaseUrlSetting, Utilities::SpreadsheetSettingsName);
        return std::nullopt;
    }
    return base;
}

}  // namespace

std::string Utilities::GetGoogleSheetCSVData(std::string_view fileId, std::string_view sheetId) {
    std::optional<std::string> base = ExportBaseUrl();
    if (!base) return "";
    qb::HttpRequest request;
    request.method = qb::HttpMethod::Get;
    request.url = *base + qb::Format("/spreadsheets/d/{0}/export?format=csv&gid={1}", PercentEncode(fileId),
                                     PercentEncode(sheetId));
    request.headers = {{"Accept", "text/csv"}};
    qb::HttpSettings settings;
    settings.timeoutSeconds = SheetDownloadTimeoutSeconds;
    settings.maxRedirects = SheetDownloadMaxRedirects;
    qb::HttpResponse response = qb::Http::SendBlocking(std::move(request), settings);
    // The file id is left out of the lines: whoever holds it can read a link-shared sheet.
    if (!response.Ok()) {
        qb::Log::Error("GetGoogleSheetCSVData: the download of sheet {0} failed: {1}", sheetId, response.error);
        return "";
    }
    if (response.status != 200) {
        qb::Log::Error("GetGoogleSheetCSVData: the download of sheet {0} answered HTTP {1}", sheetId, response.status);
        return "";
    }
    return std::move(response.body);
}

}  // namespace quorble
