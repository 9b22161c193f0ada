/*
 * Keeps a list of reminders and one badge number in memory and mirrors both to a JSON file.
 * initialize() replaces what is in memory with the file's contents, moves overdue reminders on and
 * writes the result back. Once it has succeeded, setBadge() and scheduleRepeating() save after
 * each change; before that, their changes live in memory only and the next successful read
 * discards them. Due times are examined only in initialize(), so a reminder that comes due during
 * a run takes effect at the next one.
 */
#include "platform/outside/LocalNotifications.hpp"

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/time/Time.hpp"

namespace ef {

namespace {
using nlohmann::json;

// These keys are the file format: fromJson() looks up the same names, so the two must change
// together.
json toJson(const LocalNotifications::Scheduled& s) {
    return {{"id", s.id},
            {"firstTriggerSeconds", s.firstTriggerSeconds},
            {"intervalSeconds", s.intervalSeconds},
            {"title", s.title},
            {"text", s.text},
            {"userData", s.userData},
            {"profile", s.profile},
            {"badge", s.badge},
            {"scheduledAt", s.scheduledAt},
            {"nextFire", s.nextFire}};
}

// at() throws on a missing key and get() on a wrong type; initialize() catches both as
// json::exception. One bad entry therefore rejects the whole file, and so would a newly required
// key when an older file is read.
LocalNotifications::Scheduled fromJson(const json& j) {
    LocalNotifications::Scheduled s;
    s.id = j.at("id").get<int>();
    s.firstTriggerSeconds = j.at("firstTriggerSeconds").get<std::int64_t>();
    s.intervalSeconds = j.at("intervalSeconds").get<std::int64_t>();
    s.title = j.at("title").get<std::string>();
    s.text = j.at("text").get<std::string>();
    s.userData = j.at("userData").get<std::map<std::string, std::string>>();
    s.profile = j.at("profile").get<std::string>();
    s.badge = j.at("badge").get<int>();
    s.scheduledAt = j.at("scheduledAt").get<std::int64_t>();
    s.nextFire = j.at("nextFire").get<std::int64_t>();
    return s;
}

std::filesystem::path stateFile() { return DataPath::get() / LocalNotifications::kFileName; }
}  // namespace

LocalNotifications::LocalNotifications() = default;

LocalNotifications& LocalNotifications::shared() {
    static LocalNotifications n;
    return n;
}

// The device's date at launch, then the engine's real clock: within a run, schedules move with
// the frames (a headless run's fixed clock), not with the machine's speed.
std::int64_t LocalNotifications::now() const {
    // A clock that was set replaces both the launch date and the engine time.
    if (clock_) return clock_();
    using namespace std::chrono;
    // Read once per process, at the first call that gets here; resetProcess() does not renew it.
    static const std::int64_t atLaunch =
        duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    return atLaunch + static_cast<std::int64_t>(Time::unscaledTime());
}

bool LocalNotifications::initialize(bool /*handleReceivedNotifications*/, int /*startId*/,
                                    bool /*incrementalIds*/) {
    // Leaves before the state in memory or the file is touched.
    if (!available_) return false;
    badge_ = 0;
    scheduled_.clear();
    if (std::optional<std::string> text = FileAccess::readText(stateFile())) {
        try {
            const json j = json::parse(*text);
            // A missing badge reads as 0, but a missing "scheduled" list throws and counts as an
            // unreadable file.
            badge_ = j.value("badge", 0);
            for (const json& s : j.at("scheduled")) scheduled_.push_back(fromJson(s));
        } catch (const json::exception& e) {
            Log::write(std::string("Local notifications: state file unreadable, starting afresh: ") +
                       e.what());
            // Parsing may fail after some entries were already added, so the partial result is
            // dropped.
            badge_ = 0;
            scheduled_.clear();
        }
    }
    // What fired while the game was not running.
    const std::int64_t t = now();
    for (Scheduled& s : scheduled_) {
        // When several reminders are due, the one furthest down the list decides the badge.
        if (s.nextFire > t) continue;
        badge_ = s.badge;
        if (s.intervalSeconds > 0) {
            // Skips all missed rounds at once and lands strictly after t. With nextFire 100,
            // interval 60 and t 250: 150 / 60 + 1 = 3 rounds, so 280. With t exactly 100 it gives
            // 160.
            s.nextFire += ((t - s.nextFire) / s.intervalSeconds + 1) * s.intervalSeconds;
        } else {
            // A reminder without an interval stays listed but can't come due again, so later
            // launches do not reapply its badge.
            s.nextFire = std::numeric_limits<std::int64_t>::max();
        }
    }
    initialized_ = save();
    return initialized_;
}

int LocalNotifications::getBadge() const { return badge_; }

void LocalNotifications::setBadge(int number) {
    badge_ = number;
    if (initialized_) save();
}

int LocalNotifications::scheduleRepeating(std::int64_t firstTriggerSeconds, std::int64_t intervalSeconds,
                                          const std::string& title, const std::string& text, int id,
                                          const std::map<std::string, std::string>& userData,
                                          const std::string& profile, int badgeNumber,
                                          const std::vector<Button>& /*buttons*/) {
    // Keeps identifiers unique; a replaced reminder moves to the end of the list.
    std::erase_if(scheduled_, [id](const Scheduled& s) { return s.id == id; });
    Scheduled s;
    s.id = id;
    s.firstTriggerSeconds = firstTriggerSeconds;
    s.intervalSeconds = intervalSeconds;
    s.title = title;
    s.text = text;
    s.userData = userData;
    s.profile = profile;
    s.badge = badgeNumber;
    s.scheduledAt = now();
    s.nextFire = s.scheduledAt + firstTriggerSeconds;
    scheduled_.push_back(std::move(s));
    if (initialized_) save();
    return id;
}

const std::vector<LocalNotifications::Scheduled>& LocalNotifications::scheduled() const { return scheduled_; }

bool LocalNotifications::initialized() const { return initialized_; }

bool LocalNotifications::save() const {
    json list = json::array();
    for (const Scheduled& s : scheduled_) list.push_back(toJson(s));
    const json j = {{"badge", badge_}, {"scheduled", list}};
    if (FileAccess::writeFileAtomic(stateFile(), j.dump(2) + "\n")) return true;
    Log::write("Local notifications: state could not be kept");
    return false;
}

void LocalNotifications::setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

void LocalNotifications::setAvailable(bool available) { available_ = available; }

// The clock and the availability setting survive, as does the file.
void LocalNotifications::resetProcess() {
    initialized_ = false;
    badge_ = 0;
    scheduled_.clear();
}

}  // namespace ef
