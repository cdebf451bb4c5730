// The report: the table of rows with their verdicts, the absolute parts, and
// one last line of name=value pairs.
#include <cstdio>

#include "bench.h"

namespace bench {
namespace {

// Breaks at the last space at or before width characters and cuts a longer word at width; the test
// space > at keeps each line non-empty, so the loop ends. With width 10, "hello brave world"
// prints as hello, brave and world: the first search runs back from index 10 to the space at 5.
void PrintWrapped(const std::string& text, const char* indent, size_t width)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + width);
        if (end < text.size()) {
            size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at)
                end = space;
        }
        printf("%s%s\n", indent, text.substr(at, end - at).c_str());
        at = end;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
}

// Prints the row; true when it names a fault.
bool PrintRow(const Row& r)
{
    char goal[16] = "-";
    std::string verdict;
    // A goal of 0 means none: the column stays "-" and the verdict empty. Against 1.25, a median
    // of exactly 1.25 is still met. A fault below replaces either verdict.
    if (r.goal > 0) {
        snprintf(goal, sizeof(goal), "%.2f", r.goal);
        verdict = r.ratio.median <= r.goal ? "met" : "MISSED";
    }
    if (!r.fault.empty())
        verdict = "FAULT: " + r.fault;
    printf("%-64s %11.0f %11.0f %7.3f %7.3f-%-7.3f %5s %s\n", r.name.c_str(), r.subject.median,
           r.baseline.median, r.ratio.median, r.ratio.low, r.ratio.high, goal, verdict.c_str());
    PrintWrapped(r.includes, "      ", 96);
    return !r.fault.empty();
}

}  // namespace

// Returns 1 when a row names a fault and 0 otherwise; a missed goal alone does not change the
// result.
int PrintTable()
{
    printf("Figures of this platform (Wine in a headless X server), not of Windows. Ratios are "
           "medians of per-trial ratios, p10-p90 their spread.\n\n");
    printf("%-64s %11s %11s %7s %15s %5s %s\n", "benchmark", "subject ns", "baseline ns",
           "ratio", "ratio p10-p90", "goal", "verdict");
    std::string pairs;
    int faults = 0;
    for (const Row& r : rows) {
        faults += PrintRow(r);
        char pair[128];
        snprintf(pair, sizeof(pair), "%s%s=%.3f", pairs.empty() ? "" : " ", r.key.c_str(),
                 r.ratio.median);
        pairs += pair;
    }
    printf("\nparts, absolute (median of 9 runs)\n");
    for (const auto& part : parts)
        printf("  %-60s %11.0f ns\n", part.first.c_str(), part.second);
    printf("%s\n", pairs.c_str());
    return faults ? 1 : 0;
}

}  // namespace bench
