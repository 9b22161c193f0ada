/*
 * Gathers benchmark results in one process-wide table and prints it as Markdown. Each set of
 * rounds is reduced to its median, lowest and highest value when added, so only that summary and
 * the number of rounds are kept. Rows print in the order they were added.
 */
#include "Figures.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

struct Row {
    std::string figure, baseline, unit, target;
    Figures::Spread spread;
    std::size_t rounds = 0;
};

std::vector<Row>& rows() {
    static std::vector<Row> table;
    return table;
}

std::string number(double v, const std::string& unit) {
    char text[64];
    if (unit == "x") {
        std::snprintf(text, sizeof text, "%.2fx", v);
    } else {
        // Values under 10 get three significant digits and others one decimal: 0.01234 reads
        // 0.0123, 12.34 reads 12.3. Zero takes the second form, 0.0.
        std::snprintf(text, sizeof text, v != 0 && v < 10 ? "%.3g %s" : "%.1f %s", v, unit.c_str());
    }
    return text;
}

}  // namespace

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 4, 1, 3,
// 2 gives 2.5. No rounds give all zeros.
Figures::Spread Figures::of(std::vector<double> rounds) {
    Spread s;
    if (rounds.empty()) return s;
    std::sort(rounds.begin(), rounds.end());
    const std::size_t n = rounds.size();
    s.median = n % 2 ? rounds[n / 2] : 0.5 * (rounds[n / 2 - 1] + rounds[n / 2]);
    s.low = rounds.front();
    s.high = rounds.back();
    return s;
}

void Figures::add(const std::string& figure, const std::string& baseline, const std::vector<double>& rounds,
                  const std::string& unit, const std::string& target) {
    rows().push_back(Row{figure, baseline, unit, target, of(rounds), rounds.size()});
}

void Figures::print() {
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf("\n| figure | baseline | median | spread (lowest - highest round) | rounds | target |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& r : rows()) {
        std::printf("| %s | %s | %s | %s - %s | %zu | %s |\n", r.figure.c_str(),
                    r.baseline.empty() ? "-" : r.baseline.c_str(), number(r.spread.median, r.unit).c_str(),
                    number(r.spread.low, r.unit).c_str(), number(r.spread.high, r.unit).c_str(), r.rounds,
                    r.target.c_str());
    }
    std::printf("\nload (/proc/loadavg) at the end: %s\n", load.c_str());
}
