#pragma once
#include <string>
#include <vector>

// The figures `make bench` ends with: each one measured over interleaved rounds in one run,
// given as its median and its spread (lowest and highest round), beside the baseline it is
// set against and the target it should meet.
namespace Figures {

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};
Spread of(std::vector<double> rounds);

// `figure` says what is measured, `baseline` what it is set against ("" for an absolute
// figure), `unit` how the value reads ("x" for a ratio).
void add(const std::string& figure, const std::string& baseline, const std::vector<double>& rounds,
         const std::string& unit, const std::string& target);

// The table of every figure added so far, with the machine's load.
void print();

}  // namespace Figures
