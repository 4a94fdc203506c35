#include "menus/LevelScreen.hpp"

#include "kiln/log.hpp"
#include "kiln/ref.hpp"

LevelScreen* LevelScreen::create() {
    return kiln::makeAuto<LevelScreen>();
}

kiln::Scene* LevelScreen::createScene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName("LevelScreen");
    if (LevelScreen* layer = create()) scene->addChild(layer);
    return scene;
}

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    kiln::log("%s", kNotBuilt);
    return true;
}
