// The headless runner's --frames-report: one CSV row per frame, measured so that each figure can be
// held against the 16.7 ms budget of a 60 fps frame.
//
//     frame,scene,update_cpu_ms,draw_cpu_ms,frame_ms,image_wait_ms,rss_mb,elapsed_ms
//
// - update_cpu_ms: the main thread's CPU time (thread clock) of the frame's phases 1-7;
// - draw_cpu_ms: the main thread's CPU time of building the draw list and handing it to the driver;
// - frame_ms: the wall time of the whole frame, update to the driver having finished drawing it, so
//   no driver work carries over into later frames;
// - image_wait_ms: the part of the frame spent waiting for images still being decoded;
// - scene: the running scene's trace name;
// - rss_mb: the resident memory after the frame; elapsed_ms: wall time since the process started.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/render.h"

namespace snug {
class Backend;
class Director;
}  // namespace snug

namespace snug::app {

class FramesReport {
public:
    // Opens the CSV file and writes its header; null (logged) when the file cannot be written.
    static std::unique_ptr<FramesReport> open(const std::string& path);
    ~FramesReport();
    FramesReport(const FramesReport&) = delete;
    FramesReport& operator=(const FramesReport&) = delete;

    // Run one frame of `dt` seconds, draw it into `backend` (when open), wait for the driver and
    // write the frame's row. The director must have no renderer attached: the report draws.
    void runFrame(Director& director, Backend& backend, double dt);

private:
    explicit FramesReport(std::FILE* file) : file_(file) {}
    std::FILE* file_;
    DrawList list_;  // reused from frame to frame
};

}  // namespace snug::app
