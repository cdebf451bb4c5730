// Timing and the table of rows. Every figure is a ratio of a subject against a
// baseline timed in the same process and trial, so that the load of the
// machine, which changes from minute to minute, hits both alike.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

inline double Now()  // ns
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e9 / (double)frequency.QuadPart;
}

// ns per call of body, over count calls.
template <typename F>
double TimePer(int count, F body)
{
    double start = Now();
    for (int i = 0; i < count; ++i)
        body();
    return (Now() - start) / count;
}

struct Stats {
    double median, low, high;  // low and high: the 10th and 90th percentiles
};

inline Stats Summarise(std::vector<double> v)
{
    if (v.empty())
        return Stats{0, 0, 0};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[(size_t)(q * (v.size() - 1) + 0.5)]; };
    return Stats{at(0.5), at(0.1), at(0.9)};
}

// One trial's pair, subject and baseline, in ns per operation.
struct Sample {
    double subject, baseline;
};

struct Row {
    std::string name;      // what is compared with what
    std::string key;       // name of the ratio in the last line
    std::string includes;  // what the figures include, and whose costs dominate
    Stats subject, baseline, ratio;
    double goal;           // 0: none
    std::string fault;     // non-empty: the measurement did not do what it claims
};

inline Row MakeRow(const std::string& name, const std::string& key, const std::string& includes,
                   const std::vector<Sample>& samples, double goal)
{
    std::vector<double> s, b, r;
    for (const Sample& x : samples) {
        s.push_back(x.subject);
        b.push_back(x.baseline);
        r.push_back(x.baseline > 0 ? x.subject / x.baseline : 0);
    }
    return Row{name, key, includes, Summarise(s), Summarise(b), Summarise(r), goal, ""};
}
