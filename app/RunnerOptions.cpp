// The command-line parser of the `quorble` program.
#include "RunnerOptions.h"

#include <charconv>
#include <set>

namespace quorble::app {
namespace {

// Whole decimal text only: no sign, no spaces, no trailing characters.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    // The first character must be a digit because from_chars would take a leading minus for a
    // signed type; "-5" stops here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Two separate refusals: the error code catches a number too large for T, such as
    // 18446744073709551616 for a 64-bit seed, and the end pointer catches leftovers, as in "12x",
    // where parsing stops at the x.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Decimal text such as "0.25" or "1": digits with at most one point, nothing else.
std::optional<double> ParseFraction(std::string_view text) {
    // Besides signs, this keeps out "inf", "nan" and ".5", which from_chars accepts for floating
    // point.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    double value = 0;
    // The fixed format leaves exponents unread: "1e-1" stops at the e and the end check then
    // refuses it.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A refusal is recognised by the empty options; the text is meant for the user.
ParsedOptions Refuse(std::string error) { return ParsedOptions{std::nullopt, std::move(error)}; }

// An http or https address with a host and nothing that would break a request line, without trailing "/".
std::optional<std::string> BackendAddress(std::string_view text) {
    std::size_t host = 0;
    for (std::string_view scheme : {"http://", "https://"})
        if (text.starts_with(scheme)) host = scheme.size();
    if (host == 0) return std::nullopt;
    // Refuses spaces, line breaks and other control characters anywhere in the address. The cast
    // matters where char is signed: bytes above 0x7f would otherwise be negative and count as
    // control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    std::string address(text);
    while (address.size() > host && address.back() == '/') address.pop_back();
    if (address.size() == host || address[host] == '/') return std::nullopt;
    return address;
}

}  // namespace

// Works in two stages. The loop reads each argument, checks its value and returns at the first
// error; the rules on combinations run afterwards, so the order of options on the command line
// does not matter to them. Asking for help skips none of these checks.
ParsedOptions RunnerOptionsParser::Parse(const std::vector<std::string_view>& arguments) {
    RunnerOptions options;
    // Holds the options that were actually given, which the values cannot tell: "--matches 1"
    // equals the default yet still conflicts with --screenshot. The transparent comparison lets
    // the lookups below use plain literals.
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Only the first "=" splits, so a value may contain more of them. Arguments without the
        // leading "--" are not split, which makes "-h=x" an unknown option.
        if (std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        // A new option has to be named in one of these two lists, or it is refused as unknown. It
        // also needs its own branch below: a flag without one would switch on help, and a value
        // option without one would set the data folder.
        const bool takesValue = name == "--matches" || name == "--seed" || name == "--data" || name == "--screenshot" ||
                                name == "--frames" || name == "--content" || name == "--backend" ||
                                name == "--wait-scale";
        const bool isFlag = name == "--headless" || name == "--help" || name == "-h" || name == "--frame-times" ||
                            name == "--watch-adverts" || name == "--self-check" || name == "--window";
        if (!takesValue && !isFlag) return Refuse("unknown option '" + std::string(argument) + "'");
        // Both spellings of help share one key, so "-h --help" counts as given twice.
        const std::string key = name == "-h" ? "--help" : std::string(name);
        if (!seen.insert(key).second) return Refuse("option " + key + " given twice");
        if (isFlag) {
            // This tests whether an "=" was present, not whether text follows it, so "--headless="
            // is refused too.
            if (inlineValue) return Refuse("option " + key + " takes no value");
            if (key == "--headless")
                options.headless = true;
            else if (key == "--frame-times")
                options.frameTimes = true;
            else if (key == "--watch-adverts")
                options.watchAdverts = true;
            else if (key == "--self-check")
                options.selfCheck = true;
            else if (key == "--window")
                options.window = true;
            else
                options.help = true;
            continue;
        }
        // An inline value may be empty, as in "--data="; that counts as a value here and is left
        // to the option's own check below.
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // Advancing the index consumes the next argument so the loop does not read it as an
            // option. It is taken whatever it looks like: "--data --headless" names a folder
            // called "--headless".
            value = arguments[++i];
        } else {
            return Refuse("option " + key + " needs a value");
        }
        if (key == "--matches") {
            std::optional<int> matches = ParseNumber<int>(value);
            if (!matches || *matches < 1 || *matches > MaxMatches)
                return Refuse("--matches takes a whole number from 1 to " + std::to_string(MaxMatches) + ", not '" +
                              std::string(value) + "'");
            options.matches = *matches;
        } else if (key == "--seed") {
            // Zero is a valid seed and differs from no seed at all, which is why the option is
            // stored as an optional.
            std::optional<std::uint64_t> seed = ParseNumber<std::uint64_t>(value);
            if (!seed)
                return Refuse("--seed takes a whole number from 0 to 18446744073709551615, not '" + std::string(value) +
                              "'");
            options.seed = *seed;
        } else if (key == "--screenshot") {
            // An empty path in RunnerOptions means no screenshot run, so an empty value must not
            // get through. The content and data folders are guarded for the same reason, as empty
            // selects their defaults.
            if (value.empty()) return Refuse("--screenshot needs a file");
            options.screenshot = std::filesystem::path(std::string(value));
        } else if (key == "--frames") {
            std::optional<int> frames = ParseNumber<int>(value);
            if (!frames || *frames < 1 || *frames > MaxFrames)
                return Refuse("--frames takes a whole number from 1 to " + std::to_string(MaxFrames) + ", not '" +
                              std::string(value) + "'");
            options.frames = *frames;
        } else if (key == "--content") {
            if (value.empty()) return Refuse("--content needs a folder");
            options.contentFolder = std::filesystem::path(std::string(value));
        } else if (key == "--backend") {
            std::optional<std::string> address = BackendAddress(value);
            if (!address)
                return Refuse("--backend takes an address such as http://127.0.0.1:8080, not '" + std::string(value) +
                              "'");
            options.backend = *address;
        } else if (key == "--wait-scale") {
            std::optional<double> scale = ParseFraction(value);
            // The bounds are checked on the double, before it is narrowed to float. With 0.25, the
            // 6 s wait becomes 1.5 s and the 2 s wait 0.5 s; 0 is refused and 1 is allowed.
            if (!scale || !(*scale > 0) || *scale > 1)
                return Refuse("--wait-scale takes a number above 0 and at most 1, not '" + std::string(value) + "'");
            options.waitScale = static_cast<float>(*scale);
        } else {
            // Only --data is left by this point.
            if (value.empty()) return Refuse("--data needs a folder");
            options.dataFolder = std::filesystem::path(std::string(value));
        }
    }
    // The screenshot run's options go together, and only with the options that mean something to it.
    const bool screenshot = seen.count("--screenshot") != 0;
    // One direction of the rule: both options need --screenshot. The reverse is checked further
    // down for --frames alone, so --frame-times stays optional.
    for (const char* only : {"--frames", "--frame-times"})
        if (!screenshot && seen.count(only)) return Refuse(std::string(only) + " needs --screenshot FILE");
    if (seen.count("--watch-adverts") && !seen.count("--headless")) return Refuse("--watch-adverts needs --headless");
    // The self-check is a mode of its own, on a sandbox of its own.
    for (const char* only : {"--window", "--wait-scale"})
        if (seen.count(only) && !seen.count("--self-check")) return Refuse(std::string(only) + " needs --self-check");
    // --frames and --frame-times need no entry in this list: without --screenshot they were
    // refused above, and with it --screenshot is refused here.
    if (seen.count("--self-check"))
        for (const char* other : {"--headless", "--matches", "--seed", "--data", "--screenshot", "--watch-adverts"})
            if (seen.count(other)) return Refuse(std::string("--self-check cannot be combined with ") + other);
    if (screenshot) {
        // Tests that the option was given, since the frame count would otherwise keep its default
        // of 0, below the accepted range.
        if (!seen.count("--frames")) return Refuse("--screenshot needs --frames N");
        // --watch-adverts is covered without being listed, because it needs --headless, and
        // --self-check was already refused together with --screenshot.
        for (const char* other : {"--headless", "--matches"})
            if (seen.count(other)) return Refuse(std::string("--screenshot cannot be combined with ") + other);
    }
    return ParsedOptions{options, {}};
}

// Ends without a line break, so the caller adds one; HelpText does so before its option lines.
// This text is written by hand and has to be kept in step with the two option lists in Parse.
std::string RunnerOptionsParser::UsageLine() {
    return "usage: quorble [--headless] [--matches N] [--seed S] [--data DIR] [--content DIR] [--backend URL] "
           "[--help]\n"
           "               [--watch-adverts]\n"
           "       quorble --screenshot FILE --frames N [--seed S] [--data DIR] [--content DIR] [--backend URL]\n"
           "               [--frame-times]\n"
           "       quorble --self-check [--window] [--content DIR] [--backend URL] [--wait-scale F]";
}

// The limits for --matches and --frames come from the constants that Parse checks, so they follow
// a change there. Other figures, such as the waits and exit codes, are plain text and need
// changing by hand. Unlike the usage text, this one ends with a line break.
std::string RunnerOptionsParser::HelpText() {
    return UsageLine() +
           "\n"
           "  --headless     play matches without a window, the player on the autopilot, and print a report\n"
           "  --matches N    matches to play in a headless run, 1 to " +
           std::to_string(MaxMatches) +
           " (default 1)\n"
           "  --seed S       the run's random seed (default: drawn from the clock and printed); same seed, same run\n"
           "  --data DIR     the data folder; a headless run without it uses a fresh temporary folder,\n"
           "                 the game the user's data directory\n"
           "  --content DIR  the content folder to read (default: the one beside the program)\n"
           "  --backend URL  the services backend's address (http://host:port): the shipped services settings\n"
           "                 with the offline backend off; without it a headless or screenshot run plays offline\n"
           "  --watch-adverts  in a headless run: the player watches the advert for the revive and the double\n"
           "                 reward when one is available; the report says what each advert credited\n"
           "  --help         this text\n"
           "  --self-check   check the services SDK: log in, adverts, every user-record update and the game\n"
           "                 configuration, in a fresh temporary data folder, on the offline backend unless\n"
           "                 --backend; prints a pass or fail line per check, exit code 1 when one failed\n"
           "  --window       with --self-check: instead of the scripted run, open the \"SDK self-check\" panel, a\n"
           "                 button per self-check operation and the report label; no display: exit code 3\n"
           "  --wait-scale F  with --self-check: the scripted run's fixed real-time waits (6 s for a token to\n"
           "                 expire, 2 s before the lose check) times F, above 0 and at most 1 (default 1)\n"
           "  --screenshot FILE  start the game in a hidden window (fresh temporary data folder unless --data),\n"
           "                 play from the main menu on the autopilot and write the frame drawn N frames after\n"
           "                 the get-ready countdown as a PNG; also writes FILE.json, a debug aid naming the\n"
           "                 camera, where each character projects in the picture and the bytes the game holds\n"
           "                 in its textures, buffers, render targets, pixels and sounds; no display: exit code 3\n"
           "  --frames N     with --screenshot: frames of 1/60 s after the countdown, 1 to " +
           std::to_string(MaxFrames) +
           "\n"
           "  --frame-times  with --screenshot: print the average frame-time split (simulation, UI, rendering)\n";
}

}  // namespace quorble::app
