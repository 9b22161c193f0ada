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
            break;
        case ScriptStep::Kind::Pad:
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
        nlohmann::json j =
            e.isScript ? nlohmann::json{{"script", scriptStepJson(e.step)}} : e.action.toJson();
        j["frame"] = e.frame;
        out << j.dump() << "\n";
    }
    out << nlohmann::json{{"frames", frames}}.dump() << "\n";
    return out.str();
}

std::optional<RunRecording> RunRecording::parse(const std::string& text, std::string& error) {
    RunRecording r;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool header = false, end = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!header) {
            if (j.value("emberfallRecording", 0) != kFormat || !j.contains("seed") ||
                !j["seed"].is_number_unsigned() || !j.contains("scene") || !j["scene"].is_number_integer() ||
                !j.contains("frameSeconds") || !j["frameSeconds"].is_number())
                return fail("not an emberfall recording header");
            r.seed = j["seed"].get<unsigned long long>();
            r.scene = j["scene"].get<int>();
            r.frameSeconds = j["frameSeconds"].get<double>();
            if (r.scene < 0 || r.scene > 2 || !(r.frameSeconds > 0 && r.frameSeconds <= 1))
                return fail("header out of range");
            header = true;
            continue;
        }
        if (end) return fail("input after the end line");
        if (j.contains("frames")) {
            if (!j["frames"].is_number_integer() || j["frames"].get<long long>() < 0)
                return fail("bad frame count");
            r.frames = j["frames"].get<long long>();
            end = true;
            continue;
        }
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long long>() < 0)
            return fail("\"frame\" must be a frame number");
        Entry e;
        e.frame = j["frame"].get<long long>();
        if (!r.entries.empty() && e.frame < r.entries.back().frame) return fail("frames out of order");
        if (j.contains("script")) {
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
        lineNo = 0;
        return fail("empty recording");
    }
    if (!end) return fail("recording ends without its frame count (the run did not finish writing it)");
    return r;
}
