// Placeholder entry point until the desktop game and the headless runner exist: proves the build
// and the trace work by writing one line.
#include <cstdio>

#include "engine/log.h"
#include "engine/trace.h"

int main(int argc, char** argv) {
    snug::Trace::instance().setWriter([](const snug::TraceEvent& e) { std::puts(e.toJsonLine().c_str()); });
    snug::log("snugglebrook: engine demo (%d argument(s))", argc - 1);
    return 0;
}
