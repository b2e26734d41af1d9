// Checks a runner trace against the expectations written in its .play script's comments:
//   # expect scene NAME        a `scene` event naming NAME, after the previous expected scene
//   # expect host METHOD       a `host` event for METHOD
//   # expect store KEY [VALUE] a `store` event for KEY (with that value, compared as JSON text)
//   # expect sound FILE        a `sound` event playing FILE
//   # expect url TEXT          a `url` event opening TEXT
//   # expect shot NAME         a screenshot NAME was written
//   # expect state KEY VALUE   a `state` event whose global KEY holds VALUE (compared as JSON text)
//   # allow missing NAME       a `missing` event for NAME is not a failure
// Every other `missing` event fails the run, and so does a trace that does not parse.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Expect {
    std::string kind, a, b;
    int line;
};

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string rest(const std::string& s, size_t skipWords) {
    std::istringstream in(s);
    std::string w;
    for (size_t i = 0; i < skipWords && in >> w; ++i) {}
    std::string r;
    std::getline(in, r);
    size_t b = r.find_first_not_of(' ');
    return b == std::string::npos ? "" : r.substr(b);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_trace SCRIPT.play TRACE.jsonl\n");
        return 2;
    }
    std::ifstream play(argv[1]);
    std::ifstream traceIn(argv[2]);
    if (!play || !traceIn) {
        std::fprintf(stderr, "check_trace: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }

    std::vector<Expect> expects;
    std::vector<std::string> allowedMissing;
    int lineNo = 0;
    for (std::string line; std::getline(play, line);) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash == std::string::npos || line.find_first_not_of(" \t") != hash) continue;
        std::string comment = line.substr(hash + 1);
        auto w = words(comment);
        if (w.size() >= 3 && w[0] == "expect") {
            Expect e{w[1], w[2], w.size() >= 4 ? rest(comment, 3) : "", lineNo};
            if (e.kind == "url") e.a = rest(comment, 2);
            expects.push_back(e);
        } else if (w.size() >= 3 && w[0] == "allow" && w[1] == "missing") {
            allowedMissing.push_back(rest(comment, 2));
        }
    }

    std::vector<nlohmann::json> events;
    int traceLine = 0;
    for (std::string line; std::getline(traceIn, line);) {
        ++traceLine;
        if (line.empty()) continue;
        try {
            events.push_back(nlohmann::json::parse(line));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s:%d: trace line does not parse: %s\n", argv[2], traceLine, e.what());
            return 1;
        }
    }

    int failures = 0;
    auto text = [](const nlohmann::json& e, const char* key) {
        auto it = e.find(key);
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const auto& e : events) {
        if (text(e, "ev") != "missing") continue;
        std::string name = text(e, "name");
        bool allowed = false;
        for (auto& a : allowedMissing) allowed = allowed || a == name;
        if (!allowed) {
            std::fprintf(stderr, "missing asset at t=%s: %s\n", e.value("t", nlohmann::json()).dump().c_str(),
                         name.c_str());
            ++failures;
        }
    }

    size_t sceneCursor = 0;
    for (const Expect& x : expects) {
        bool found = false;
        if (x.kind == "scene") {
            for (size_t i = sceneCursor; i < events.size() && !found; ++i)
                if (text(events[i], "ev") == "scene" && text(events[i], "name") == x.a) {
                    found = true;
                    sceneCursor = i + 1;
                }
        } else {
            for (const auto& e : events) {
                if (text(e, "ev") != x.kind) continue;
                if (x.kind == "host") found = text(e, "method") == x.a;
                else if (x.kind == "store")
                    found = text(e, "key") == x.a && (x.b.empty() || (e.contains("value") && e["value"].dump() == x.b));
                else if (x.kind == "sound") found = text(e, "file") == x.a;
                else if (x.kind == "url") found = text(e, "url") == x.a;
                else if (x.kind == "shot") found = text(e, "name") == x.a;
                else if (x.kind == "state") found = e.contains(x.a) && (x.b.empty() || e[x.a].dump() == x.b);
                else if (x.kind == "file") {
                    // Written files are traced by path; the name is the path's last part.
                    const std::string path = text(e, "path");
                    found = path == x.a || (path.size() > x.a.size() && path.ends_with("/" + x.a));
                }
                if (found) break;
            }
        }
        if (!found) {
            std::fprintf(stderr, "%s:%d: expected %s %s%s%s not in the trace\n", argv[1], x.line, x.kind.c_str(),
                         x.a.c_str(), x.b.empty() ? "" : " ", x.b.c_str());
            ++failures;
        }
    }
    std::printf("%s: %zu events, %zu expectations, %d failure(s)\n", argv[1], events.size(), expects.size(),
                failures);
    return failures == 0 ? 0 : 1;
}
