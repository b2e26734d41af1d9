// Shared by the action and scheduler tests: a running scene on the test engine with one plain node
// in it.
#pragma once

#include "engine/node.h"
#include "engine/testing/test_engine.h"

namespace snug::stagetest {

struct Stage {
    testing::TestEngine engine;
    Scene* scene = nullptr;
    Node* node = nullptr;
    Stage() {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        engine.runScene(scene);
    }
};

}  // namespace snug::stagetest
