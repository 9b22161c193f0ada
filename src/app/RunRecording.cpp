/*
 * Turns the inputs of a run into JSON lines and back. toText writes a header, one object per entry
 * and a closing frame count; parse walks the same sequence with two flags, one for the header seen
 * and one for the end seen, and stops at the first line that breaks it. Script steps are written
 * with the script format's own keys, so parse can hand them to the ordinary script parser. A new
 * kind of step therefore needs the same keys in scriptStepJson and in that parser.
 */
#include "app/RunRecording.hpp"

#include <sstream>

nlohmann::json scriptStepJson(const ScriptStep& s) {
    nlohmann::json j;
    j["at"] = s.at;
    switch (s.kind) {
        case ScriptStep::Kind::Press:
            j["press"] = s.name;
            break;
        case ScriptStep::Kind::Tap:
            j["tap"] = {s.from.x, s.from.y};
            break;
        case ScriptStep::Kind::Drag:
            // Number pairs become nested arrays: a drag from (10, 20) to (30, 40) is
            // [[10,20],[30,40]].
            j["drag"] = {{s.from.x, s.from.y}, {s.to.x, s.to.y}};
            j["seconds"] = s.seconds;
            break;
        case ScriptStep::Kind::Key:
            j["key"] = s.name;
            break;
        case ScriptStep::Kind::App:
            j["app"] = s.name;
            break;
        case ScriptStep::Kind::Screenshot:
            j["screenshot"] = s.name;
            break;
        case ScriptStep::Kind::Quit:
            j["quit"] = true;
            // A quit that waits for a moment would end a replay at once without it.
            if (!s.when.empty()) {
                j["when"] = s.when;
                j["within"] = s.within;
                j["after"] = s.after;
            }
            break;
        case ScriptStep::Kind::Pad:
            // A pad step takes one of three shapes: a connection change, where any value but 0
            // means connected, an axis held at a value, or a button held for a time.
            if (s.name == "connected") {
                j["pad"] = {{"connected", s.value != 0}};
            } else if (s.padAxis) {
                j["pad"] = {{"axis", s.name}, {"value", s.value}, {"seconds", s.seconds}};
            } else {
                j["pad"] = {{"button", s.name}, {"seconds", s.seconds}};
            }
            break;
    }
    return j;
}

std::string RunRecording::toText() const {
    std::ostringstream out;
    out << nlohmann::json{{"emberfallRecording", kFormat},
                          {"seed", seed},
                          {"scene", scene},
                          {"frameSeconds", frameSeconds}}
               .dump()
        << "\n";
    for (const Entry& e : entries) {
        // A script step nests under "script" while an action's keys stay at the top level; parse
        // tells the two apart by that key. The frame is added to both, as in
        // {"frame":12,"script":{...}}.
        nlohmann::json j =
            e.isScript ? nlohmann::json{{"script", scriptStepJson(e.step)}} : e.action.toJson();
        j["frame"] = e.frame;
        out << j.dump() << "\n";
    }
    // Written last, so a file cut short lacks it and parse can tell.
    out << nlohmann::json{{"frames", frames}}.dump() << "\n";
    return out.str();
}

std::optional<RunRecording> RunRecording::parse(const std::string& text, std::string& error) {
    RunRecording r;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool header = false, end = false;
    // lineNo is captured by reference, so the message names the line being read when fail is
    // called.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions switched off, broken text comes back as a discarded value and is
        // reported like any other bad line.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!header) {
            // A missing format key reads as 0, which differs from kFormat. The types are checked
            // here so that the get calls below cannot throw.
            if (j.value("emberfallRecording", 0) != kFormat || !j.contains("seed") ||
                !j["seed"].is_number_unsigned() || !j.contains("scene") || !j["scene"].is_number_integer() ||
                !j.contains("frameSeconds") || !j["frameSeconds"].is_number())
                return fail("not an emberfall recording header");
            r.seed = j["seed"].get<unsigned long long>();
            const long long scene = j["scene"].get<long long>();
            // The range is tested on the long long, before narrowing: a huge number could
            // otherwise wrap to a valid scene. Anything outside 0 to 2 becomes -1 and fails below.
            r.scene = scene >= 0 && scene <= 2 ? static_cast<int>(scene) : -1;
            r.frameSeconds = j["frameSeconds"].get<double>();
            if (r.scene < 0 || r.scene > 2)
                return fail("header scene " + j["scene"].dump() + " is not 0, 1 or 2");
            if (!(r.frameSeconds >= 0.001 && r.frameSeconds <= 1))
                return fail("header frameSeconds " + j["frameSeconds"].dump() + " is not from 0.001 to 1");
            header = true;
            continue;
        }
        if (end) return fail("input after the end line");
        // Dividing is sound because the header check keeps frameSeconds at 0.001 or more, so the
        // limit is at most 1e10. At 1/60 of a second it is about 600 million frames.
        if (j.contains("frames")) {
            // A run of at most 1e7 seconds, like --seconds: a count past it is no run of ours.
            const auto maxFrames = static_cast<long long>(1e7 / r.frameSeconds);
            const nlohmann::json& f = j["frames"];
            // Unsigned values are compared as unsigned first; one above the long long range would
            // turn negative or wrap in the signed tests.
            if (!f.is_number_integer() ||
                (f.is_number_unsigned() &&
                 f.get<unsigned long long>() > static_cast<unsigned long long>(maxFrames)) ||
                f.get<long long>() < 0 || f.get<long long>() > maxFrames)
                return fail("frame count " + f.dump() + " is not a whole number from 0 to " +
                            std::to_string(maxFrames));
            r.frames = f.get<long long>();
            end = true;
            continue;
        }
        // The cap of 2^62 serves the same end: the conversion to long long then keeps the value.
        const bool frameFits =
            j.contains("frame") && j["frame"].is_number_integer() &&
            !(j["frame"].is_number_unsigned() && j["frame"].get<unsigned long long>() > (1ull << 62)) &&
            j["frame"].get<long long>() >= 0;
        if (!frameFits)
            return fail("\"frame\" must be a frame number (not " +
                        (j.contains("frame") ? j["frame"].dump() : "absent") + ")");
        Entry e;
        e.frame = j["frame"].get<long long>();
        // Equal frames are allowed. RunInputs steps through the entries with one cursor, so an
        // earlier frame after a later one would be fed late.
        if (!r.entries.empty() && e.frame < r.entries.back().frame) return fail("frames out of order");
        if (j.contains("script")) {
            // The nested object is turned back into text for the script parser and must give
            // exactly one step.
            ScriptParse step = parseScript(j["script"].dump());
            if (!step.error.empty() || step.steps.size() != 1) return fail("script step: " + step.error);
            e.isScript = true;
            e.step = step.steps.front();
        } else {
            std::string why;
            auto a = InputAction::fromJson(j, why);
            if (!a) return fail(why);
            e.action = *a;
        }
        r.entries.push_back(std::move(e));
    }
    if (!header) {
        // Only blank lines, or none, were read, so there is no line to blame and the message says
        // 0.
        lineNo = 0;
        return fail("empty recording");
    }
    if (!end) return fail("recording ends without its frame count (the run did not finish writing it)");
    return r;
}
