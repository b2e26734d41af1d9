// The application class the engine drives: the context request before the view exists, the launch
// sequence once the window exists, and the background and foreground handlers.
#pragma once

#include "engine/app.h"

namespace snug {
class Node;
}
class Setting_Panel;

// What the game asks of the drawing context; the platform layer may ignore it.
struct Context_Request {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamples = 0;
};

class AppDelegate : public snug::Application {
public:
    // 8 bits each of red, green, blue and alpha, 24-bit depth, 8-bit stencil, no multisampling.
    void initGLContextAttrs() override;
    // The launch sequence, in order; runs the loading screen as the first scene. Always succeeds.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and asks the host to hide its banner and box (or completion box).
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and brings the panel's strip and the host's banner state back.
    void applicationWillEnterForeground() override;

    const Context_Request& contextRequest() const { return contextRequest_; }

private:
    Context_Request contextRequest_;
};

// The first node under `node` (the node itself first, then each child's subtree in child order,
// depth first) that is the shared panel, or nullptr.
Setting_Panel* Find_Setting_Panel(snug::Node* node);
