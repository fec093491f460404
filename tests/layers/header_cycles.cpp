// Lists the include cycles among a tree's headers (a header that, through the
// headers it includes, comes back to itself) and fails when there is one. A
// cycle makes what a header declares depend on which of its partners a file
// happened to include first. Run as: header_cycles ROOT
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Graph {
    std::vector<std::string> names;
    std::map<std::string, int> index;
    std::vector<std::vector<int>> edges;
};

// Build trees, the repository, and this checker's own fixture (whose cycles
// are on purpose) are not the tree's headers.
bool Skipped(const fs::path &rel) {
    const std::string first = rel.begin()->string();
    return first.rfind("build", 0) == 0 || first == ".git" || rel.generic_string() == "tests/layers/cycle_fixture";
}

Graph ReadHeaders(const fs::path &root) {
    Graph g;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), root);
        if (it->is_directory() && Skipped(rel)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".h") {
            g.index[rel.generic_string()] = int(g.names.size());
            g.names.push_back(rel.generic_string());
        }
    }
    std::sort(g.names.begin(), g.names.end());
    for (size_t i = 0; i < g.names.size(); ++i) g.index[g.names[i]] = int(i);
    g.edges.resize(g.names.size());
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (size_t i = 0; i < g.names.size(); ++i) {
        std::ifstream in(root / g.names[i]);
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            // A name resolves from the tree's root, else beside the header.
            std::string target = m[1];
            if (!g.index.count(target))
                target = (fs::path(g.names[i]).parent_path() / target).lexically_normal().generic_string();
            if (auto t = g.index.find(target); t != g.index.end()) g.edges[i].push_back(t->second);
        }
    }
    return g;
}

// Tarjan's strongly connected components, without recursion (the chains of
// includes can be long).
std::vector<std::vector<int>> Cycles(const Graph &g) {
    const int n = int(g.names.size());
    std::vector<int> order(n, -1), low(n, 0), stack;
    std::vector<bool> onStack(n, false);
    std::vector<std::vector<int>> found;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[root] >= 0) continue;
        std::vector<std::pair<int, size_t>> work{{root, 0}};
        while (!work.empty()) {
            auto &[v, next] = work.back();
            if (next == 0 && order[v] < 0) {
                order[v] = low[v] = counter++;
                stack.push_back(v);
                onStack[v] = true;
            }
            if (next < g.edges[v].size()) {
                const int w = g.edges[v][next++];
                if (order[w] < 0) work.push_back({w, 0});
                else if (onStack[w]) low[v] = std::min(low[v], order[w]);
                continue;
            }
            const int done = v;
            work.pop_back();
            if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
            if (low[done] != order[done]) continue;
            std::vector<int> group;
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[w] = false;
                group.push_back(w);
            } while (w != done);
            const bool selfLoop = std::count(g.edges[done].begin(), g.edges[done].end(), done) > 0;
            if (group.size() > 1 || selfLoop) found.push_back(group);
        }
    }
    return found;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: header_cycles ROOT\n");
        return 2;
    }
    const Graph g = ReadHeaders(argv[1]);
    const auto cycles = Cycles(g);
    std::vector<std::string> lines;
    for (const auto &group : cycles) {
        std::vector<std::string> names;
        for (int v : group) names.push_back(g.names[v]);
        std::sort(names.begin(), names.end());
        std::string line = "include cycle:";
        for (const auto &name : names) line += " " + name;
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    for (const auto &line : lines) std::printf("%s\n", line.c_str());
    std::printf("%zu headers, %zu include cycle(s)\n", g.names.size(), cycles.size());
    return cycles.empty() ? 0 : 1;
}
