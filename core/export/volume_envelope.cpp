#include "export/volume_envelope.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"

namespace rediv::FFmpegExport {

namespace {

std::string f5(double value) { return ExportText::fixed(value, 5); }

struct Stretch {
    double t0, t1, g0, g1;
    bool flat() const { return std::fabs(g0 - g1) < 0.000001; }
};

} // namespace

std::vector<EnvelopeTerm> envelopeTerms(CompositionBuilder::Envelope points) {
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    if (points.empty())
        return {};
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        if (!(b.time - a.time > 0.00001))
            continue;
        const Stretch s{a.time, b.time, a.gain, b.gain};
        if (!stretches.empty()) {
            Stretch& previous = stretches.back();
            if (previous.flat() && s.flat() && std::fabs(previous.g0 - s.g0) < 0.000001 &&
                std::fabs(previous.t1 - s.t0) < 1e-9) {
                previous.t1 = b.time;
                continue;
            }
        }
        stretches.push_back(s);
    }
    std::vector<EnvelopeTerm> terms;
    for (const Stretch& s : stretches) {
        if (std::fabs(s.g0) < 0.000001 && std::fabs(s.g1) < 0.000001)
            continue;
        const std::string gain = s.flat() ? f5(s.g0)
                                          : "(" + f5(s.g0) + "+(" + f5(s.g1 - s.g0) + ")*(t-" + f5(s.t0) + ")/" +
                                                f5(s.t1 - s.t0) + ")";
        terms.push_back({s.t0, "gte(t," + f5(s.t0) + ")*lt(t," + f5(s.t1) + ")*" + gain});
    }
    const auto& last = points.back();
    if (std::fabs(last.gain) > 0.000001)
        terms.push_back({last.time, "gte(t," + f5(last.time) + ")*" + f5(last.gain)});
    return terms;
}

std::string envelopeFilters(const CompositionBuilder::Envelope& points, int maxTerms) {
    const std::vector<EnvelopeTerm> terms = envelopeTerms(points);
    const std::size_t group = static_cast<std::size_t>(std::max(maxTerms, 1));
    if (terms.size() <= group) {
        std::string sum;
        for (std::size_t i = 0; i < terms.size(); ++i)
            sum += (i ? "+" : "") + terms[i].term;
        return "volume=volume='" + (terms.empty() ? std::string("0") : sum) + "':eval=frame";
    }
    std::string out;
    for (std::size_t first = 0, c = 0; first < terms.size(); first += group, ++c) {
        const std::size_t next = first + group;
        std::string gates;
        if (c > 0)
            gates = "gte(t," + f5(terms[first].start) + ")";
        if (next < terms.size())
            gates += (gates.empty() ? "" : "*") + std::string("lt(t,") + f5(terms[next].start) + ")";
        std::string sum;
        for (std::size_t i = first; i < std::min(next, terms.size()); ++i)
            sum += (i > first ? "+" : "") + terms[i].term;
        out += (c ? "," : "") + std::string("volume=volume='if(") + gates + "," + sum + ",1)':eval=frame";
    }
    return out;
}

} // namespace rediv::FFmpegExport
