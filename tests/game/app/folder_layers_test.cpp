// The game's folders form layers: app above the screens, the panel and the activities, which sit
// above the shell. A folder that includes one that includes it back (directly or through others)
// makes every change in either a change in both; this test reads the real sources and fails on any
// such circle, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Folder_Graph = std::map<std::string, std::set<std::string>>;

// Folder of a path below the source root, e.g. "game/panel" for "game/panel/Setting_Panel.h".
std::string Folder_Of(const std::string& path) { return fs::path(path).parent_path().generic_string(); }

Folder_Graph Read_Game_Includes(const fs::path& root) {
    Folder_Graph graph;
    const std::string quote = "#include \"";
    const std::string prefix = quote + "game/";
    for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string from = Folder_Of(fs::relative(entry.path(), root).generic_string());
        graph[from];
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(prefix, 0) != 0) continue;
            const size_t end = line.find('"', prefix.size());
            if (end == std::string::npos) continue;
            const std::string to = Folder_Of(line.substr(quote.size(), end - quote.size()));
            if (to != from) graph[from].insert(to);
        }
    }
    return graph;
}

// One circle of folders ("a -> b -> a"), or "" when there is none.
std::string Find_Circle(const Folder_Graph& graph) {
    std::map<std::string, int> state;  // 0 unvisited, 1 on the current path, 2 done
    std::vector<std::string> path;
    std::string circle;
    auto visit = [&](auto&& self, const std::string& node) -> bool {
        state[node] = 1;
        path.push_back(node);
        auto it = graph.find(node);
        if (it != graph.end()) {
            for (const std::string& next : it->second) {
                if (state[next] == 1) {
                    bool on = false;
                    for (const std::string& p : path) {
                        if (p == next) on = true;
                        if (on) circle += p + " -> ";
                    }
                    circle += next;
                    return true;
                }
                if (state[next] == 0 && self(self, next)) return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : graph) {
        if (state[node] == 0 && visit(visit, node)) return circle;
    }
    return circle;
}

TEST(FolderLayers, NoGameFolderIncludesOneThatIncludesItBack) {
    const Folder_Graph graph = Read_Game_Includes(SNUG_SOURCE_DIR);
    ASSERT_TRUE(graph.count("game/shell"));
    ASSERT_TRUE(graph.count("game/app"));
    ASSERT_TRUE(graph.at("game/panel").count("game/shell"));  // the includes were read
    EXPECT_EQ(Find_Circle(graph), "");
    // The shell is what every scene reads: it includes no folder but itself.
    EXPECT_EQ(graph.at("game/shell"), std::set<std::string>{});
}

TEST(FolderLayers, CircleFinderNamesACircleThroughSeveralFolders) {
    const Folder_Graph layered = {{"game/app", {"game/panel", "game/shell"}}, {"game/panel", {"game/shell"}}};
    EXPECT_EQ(Find_Circle(layered), "");
    const Folder_Graph circular = {
        {"game/panel", {"game/shell"}}, {"game/screens", {"game/panel"}}, {"game/shell", {"game/screens"}}};
    EXPECT_EQ(Find_Circle(circular), "game/panel -> game/shell -> game/screens -> game/panel");
}

}  // namespace
