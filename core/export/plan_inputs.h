#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rediv {

// The numbered inputs of one plan: which input reads which window of a file.
// Windows close after an earlier use share its input; far ones get an input
// of their own with a seek point (at most 16); the rest share one plain input.
class PlanInputs {
public:
    explicit PlanInputs(bool piece) : m_piece(piece) {}

    struct Read {
        int input = 0;
        double seek = 0;
    };

    // The number of the plain (unseeked) input of a file.
    int input(const std::string& path);
    // The input for the source window start…end; the caller trims with start − seek.
    Read reading(const std::string& path, double start, double end, bool free);
    std::vector<std::string> inputArguments() const;
    const std::vector<std::string>& paths() const { return m_paths; }

private:
    struct Seek {
        long long seek = 0;
        int threads = 0;
    };
    struct Reader {
        int input = 0;
        long long seek = 0;
        double end = 0;
    };

    bool m_piece = false;
    std::vector<std::string> m_paths;
    std::map<int, Seek> m_seeks;
    std::map<std::string, std::vector<Reader>> m_readers;
};

} // namespace rediv
