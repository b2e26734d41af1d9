#include "game/activities/food/Picnic_Food_View.h"

#include "engine/sprite.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/common/Level_View.h"
#include "game/panel/Hand_Indication.h"
#include "game/shell/GameState.h"

using namespace snug;

Scene* Picnic_Food_View::createScene() { return Scene_With_Layer(create(), "Picnic_Food_View"); }

Picnic_Food_View* Picnic_Food_View::create() { return createNode<Picnic_Food_View>(); }

bool Picnic_Food_View::init() {
    if (!Layer::init()) return false;
    Direction = 1;
    IS_Print = false;
    IS_WINNER = false;

    Hand = createNode<Hand_Indication>();
    if (Hand) addChild(Hand, 10);
    STN = Activity_Panel(this, 10, false);

    Sky = Sprite::create("PV_Sky.png");
    Sky->setPosition(320, 568);
    addChild(Sky);

    Activity_Fit(this, STN);
    return true;
}
