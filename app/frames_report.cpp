#include "app/frames_report.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include "engine/backend/backend.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/memory.h"

namespace snug::app {

namespace {

using Clock = std::chrono::steady_clock;

// How long the process has existed, asked while the program's statics are made. Until then it ran
// on one thread, mapping and linking its libraries, so its age is the processor time it used plus
// the time it waited for a processor (time blocked on a cold disk is missed).
Clock::duration processAge() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    double seconds = double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9;
    // "run time, run-queue wait, time slices", in nanoseconds.
    if (std::FILE* stat = std::fopen("/proc/self/schedstat", "r")) {
        unsigned long long run = 0, waited = 0;
        if (std::fscanf(stat, "%llu %llu", &run, &waited) == 2) seconds += double(waited) * 1e-9;
        std::fclose(stat);
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// When the process started: loading the libraries counts as start-up as much as what main() does.
const Clock::time_point kProgramStart = Clock::now() - processAge();

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

std::unique_ptr<FramesReport> FramesReport::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        log("runner: cannot write frames report '%s'", path.c_str());
        return nullptr;
    }
    std::fputs("frame,scene,update_cpu_ms,draw_cpu_ms,frame_ms,image_wait_ms,rss_mb,elapsed_ms\n", f);
    return std::unique_ptr<FramesReport>(new FramesReport(f));
}

FramesReport::~FramesReport() { std::fclose(file_); }

void FramesReport::runFrame(Director& director, Backend& backend, double dt) {
    const Clock::time_point wall0 = Clock::now();
    const double cpu0 = threadCpuSeconds();
    director.mainLoop(dt);
    const double cpu1 = threadCpuSeconds();
    double imageWait = 0;
    if (backend.isOpen()) {
        // Drawing never changes state, so drawing right after the frame shows what its draw phase
        // would have shown.
        list_.clear();
        director.buildDrawList(list_);
        backend.render(list_);
        imageWait = backend.takeImageWaitSeconds();
    }
    const double cpu2 = threadCpuSeconds();
    if (backend.isOpen()) backend.finish();
    const double frame = secondsSince(wall0);
    Scene* scene = director.getRunningScene();
    const std::string name = scene ? scene->traceName() : std::string("-");
    std::fprintf(file_, "%llu,%s,%.4f,%.4f,%.4f,%.4f,%.1f,%.1f\n",
                 static_cast<unsigned long long>(director.getTotalFrames()), name.c_str(), (cpu1 - cpu0) * 1e3,
                 (cpu2 - cpu1) * 1e3, frame * 1e3, imageWait * 1e3, memory::residentMegabytes(),
                 secondsSince(kProgramStart) * 1e3);
}

}  // namespace snug::app
