#include "export/plan_inputs.h"

#include <cmath>

#include "export/export_text.h"

namespace rediv {

namespace {
constexpr std::size_t kMaxSeekedInputs = 16;
}

int PlanInputs::input(const std::string& path) {
    for (std::size_t n = 0; n < m_paths.size(); ++n)
        if (m_paths[n] == path && !m_seeks.contains(static_cast<int>(n)))
            return static_cast<int>(n);
    m_paths.push_back(path);
    return static_cast<int>(m_paths.size() - 1);
}

PlanInputs::Read PlanInputs::reading(const std::string& path, double start, double end, bool free) {
    std::vector<Reader>& readers = m_readers[path];
    if (!free) {
        Reader* best = nullptr;
        for (Reader& reader : readers) {
            const double distance = start - reader.end;
            if (!(distance >= -2.0 && distance <= 30.0))
                continue;
            if (!best || reader.end > best->end)
                best = &reader;
        }
        if (best) {
            if (end >= best->end)
                best->end = end;
            return {best->input, static_cast<double>(best->seek)};
        }
    }
    // A start that is not a finite number reads from the file's start.
    const double floored = std::floor(start - 1.0);
    const long long G = std::isfinite(floored) ? static_cast<long long>(std::fmax(std::fmin(floored, 1e15), -1e15)) : 0;
    const long long S = G > 0 ? G : 0;
    if (readers.empty() && G <= 10) {
        const int n = input(path);
        readers.push_back({n, 0, end});
        return {n, 0.0};
    }
    if (m_seeks.size() >= kMaxSeekedInputs)
        return {input(path), 0.0};
    m_paths.push_back(path);
    const int n = static_cast<int>(m_paths.size() - 1);
    const int threads = m_piece ? (free ? 4 : 8) : (free ? 2 : 4);
    m_seeks[n] = {S, threads};
    if (!free)
        readers.push_back({n, S, end});
    return {n, static_cast<double>(S)};
}

std::vector<std::string> PlanInputs::inputArguments() const {
    std::vector<std::string> args;
    for (std::size_t n = 0; n < m_paths.size(); ++n) {
        if (const auto found = m_seeks.find(static_cast<int>(n)); found != m_seeks.end()) {
            args.push_back("-threads");
            args.push_back(ExportText::integer(found->second.threads));
            if (found->second.seek >= 1) {
                args.push_back("-ss");
                args.push_back(ExportText::integer(found->second.seek));
            }
        } else if (m_piece) {
            args.push_back("-threads");
            args.push_back("8");
        }
        args.push_back("-i");
        args.push_back(m_paths[n]);
    }
    return args;
}

} // namespace rediv
