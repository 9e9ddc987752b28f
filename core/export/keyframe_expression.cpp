#include "export/keyframe_expression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/export_text.h"
#include "timeline/timeline_segment.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;

std::string ease(KeyframeEasing easing, const std::string& u) {
    switch (easing) {
    case KeyframeEasing::linear: return u;
    case KeyframeEasing::easeIn: return "pow(" + u + ",3)";
    case KeyframeEasing::easeOut: return "(1-pow(1-" + u + ",3))";
    case KeyframeEasing::easeInOut: return "if(lt(" + u + ",0.5),4*pow(" + u + ",3),1-pow(-2*" + u + "+2,3)/2)";
    }
    return u;
}

// Leaves: 0 holds the first value, i (1 … m−1) runs from key i−1 to key i,
// m holds the last value. Leaf j+1 starts at key j's time.
struct Leaves {
    const std::vector<Keyframe>& k;
    const std::string& V;

    std::string leaf(std::size_t j) const {
        if (j == 0)
            return f6(k[0].value);
        if (j == k.size())
            return f6(k.back().value);
        const Keyframe& a = k[j - 1];
        const Keyframe& b = k[j];
        const double span = std::max(b.time - a.time, 1e-6);
        const std::string u = "min(1,max(0,(" + V + "-" + f6(a.time) + ")/" + f6(span) + "))";
        return f6(a.value) + "+(" + f6(b.value - a.value) + ")*" + ease(a.easing, u);
    }

    std::string split(std::size_t lo, std::size_t hi) const {
        if (lo == hi)
            return leaf(lo);
        const std::size_t m = (lo + hi + 1) / 2;
        return "if(lt(" + V + "," + f6(k[m - 1].time) + ")," + split(lo, m - 1) + "," + split(m, hi) + ")";
    }
};

double stillValue(const TimelineSegment& segment, KeyframeProperty property) {
    switch (property) {
    case KeyframeProperty::scale: return segment.scale;
    case KeyframeProperty::offsetX: return segment.offsetX;
    case KeyframeProperty::offsetY: return segment.offsetY;
    case KeyframeProperty::rotation: return segment.rotationDegrees;
    case KeyframeProperty::opacity: return segment.opacity;
    }
    return 0;
}

} // namespace

Keyframed keyframed(const TimelineSegment& segment, KeyframeProperty property, double t0, std::string_view variable) {
    std::vector<Keyframe> k;
    for (const Keyframe& key : segment.keyframes)
        if (key.property == property)
            k.push_back(key);
    std::stable_sort(k.begin(), k.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (k.empty())
        return {stillValue(segment, property), std::nullopt};
    const bool constant = std::all_of(k.begin(), k.end(), [&](const Keyframe& key) {
        return std::fabs(key.value - k[0].value) <= 1e-9;
    });
    if (k.size() == 1 || constant)
        return {k[0].value, std::nullopt};
    const std::string V = "(" + std::string(variable) + "-" + f6(t0) + ")";
    return {k[0].value, Leaves{k, V}.split(0, k.size())};
}

} // namespace rediv::FFmpegExport
